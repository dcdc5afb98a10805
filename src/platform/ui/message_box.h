#pragma once

#include "platform/message/user_messages.h"

#include <QString>

#include <functional>

class QWidget;

namespace zantor::ui {

// A message box with an OK button and the application's name as its caption; `detail`, when
// given, is shown below the text. Waits until the user closes it. It is the presenter's, when
// one is set, else the toolkit's own.
void showMessageBox(QWidget* parent, const QString& text, const QString& detail = {});

// Shows a message (text, detail) and waits until it is closed.
using MessagePresenter = std::function<void(QWidget*, const QString&, const QString&)>;
// Every message box from now on is `presenter`'s; an empty one gives them back to the toolkit.
// Set and used on the window's thread only.
void setMessagePresenter(MessagePresenter presenter);

// While it lives, a message box opens only when `open` says so; otherwise the message goes to
// standard error instead of into a box that would wait for the user. The window holds one that
// closes as its exit begins, so that a result arriving after that opens nothing that holds the
// exit. The last one made decides; the one it replaced decides again once it goes. Made, used and
// destroyed on the window's thread only.
class MessageGate {
public:
    explicit MessageGate(std::function<bool()> open);
    ~MessageGate();
    MessageGate(const MessageGate&) = delete;
    MessageGate& operator=(const MessageGate&) = delete;

    // Whether the gate that decides now lets a box open (true without one).
    static bool boxesOpen();

private:
    std::function<bool()> open_;
    MessageGate* replaced_;
};

// The program's messages as message boxes. A message from a thread other than the window's
// is shown by the window's thread, without waiting for it.
class MessageBoxMessages final : public UserMessages {
public:
    void showMessage(std::string_view text, std::string_view detail) override;
};

} // namespace zantor::ui
