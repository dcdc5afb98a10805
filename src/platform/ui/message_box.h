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

// The program's messages as message boxes. A message from a thread other than the window's
// is shown by the window's thread, without waiting for it.
class MessageBoxMessages final : public UserMessages {
public:
    void showMessage(std::string_view text, std::string_view detail) override;
};

} // namespace zantor::ui
