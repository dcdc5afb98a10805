#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>

#include <chrono>
#include <string>

class QLabel;

namespace zantor::skin {

// A message in the skin's look: the warning window's picture stretched to the text, its sign,
// the text and (when given) the detail as selectable text, and one OK button. It closes on OK,
// Enter, Space and Esc; a missing picture leaves a plain fill.
class MessageDlg final : public QDialog {
public:
    MessageDlg(const std::string& skinsDir, const QString& text, const QString& detail,
               const QFont& font, QWidget* owner);

    // The centre of the OK button, in window coordinates.
    QPoint okCentre() const;
    const QLabel& textLabel() const { return *label_; }
    // How long after it is shown the keys start to answer it.
    void setKeyGuard(std::chrono::milliseconds guard) { keyGuard_ = guard; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect okRect() const;
    void setHover(bool hover);

    QImage normal_, over_;
    QLabel* label_;
    bool hover_ = false;
    QElapsedTimer shown_;
    std::chrono::milliseconds keyGuard_{1000};
};

// Shows a message in the skin's look and waits until it is closed.
void ShowSkinnedMessage(const std::string& skinsDir, const QString& text, const QString& detail,
                        const QFont& font, QWidget* owner);

} // namespace zantor::skin
