#pragma once

namespace zantor::test {

// While alive, the file modes hold for the calling thread even as root: it drops the
// capabilities that let root read and search whatever the modes say (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) from the thread's effective set, and gives them back at the end. So a
// chmod 000 file is unreadable in tests that CI runs as root, as it is for a user.
class FileModesHold {
public:
    FileModesHold();
    ~FileModesHold();
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;

private:
    unsigned effective_ = 0; // the low 32 capability bits as they were
    bool changed_ = false;
};

} // namespace zantor::test
