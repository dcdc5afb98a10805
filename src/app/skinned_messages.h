#pragma once

namespace zantor::app {

struct AppContext;

// While it lives, every message box of the program is the skin's (skin::MessageDlg), in the
// small font of the interface language; the toolkit's own is left for before and after.
class SkinnedMessages {
public:
    explicit SkinnedMessages(const AppContext& context);
    ~SkinnedMessages();
    SkinnedMessages(const SkinnedMessages&) = delete;
    SkinnedMessages& operator=(const SkinnedMessages&) = delete;
};

} // namespace zantor::app
