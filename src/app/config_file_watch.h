#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace zantor::app {

// Tells when one of a few files was replaced or changed on disk, by this process or another.
// The files are saved by renaming a new file over the old one, which ends a watch on the file
// itself, so their folders are watched; a burst of events is reported once, and only when a
// file's identity (inode, size, modification time) differs from the last one seen.
class ConfigFileWatch final : public QObject {
    Q_OBJECT
public:
    explicit ConfigFileWatch(std::vector<std::string> files, QObject* parent = nullptr);

signals:
    void filesChanged();

private:
    struct Identity {
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
        bool operator==(const Identity& other) const;
    };
    static Identity identityOf(const std::string& file);
    void check();

    std::vector<std::string> files_;
    std::vector<Identity> seen_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

} // namespace zantor::app
