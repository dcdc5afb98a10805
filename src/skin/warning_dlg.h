#pragma once

#include "skin/function_menu.h"
#include "skin/skin_layout.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QRegion>

#include <string>

namespace zantor::skin {

// The skinned confirmation shown before the only primary-click button gets another function:
// shaped by its mask, OK and Cancel where the warning layout puts them. It ends with
// kWarningOk or kWarningCancel (also on Esc and on closing); Enter does nothing. The keyboard
// starts on Cancel: Tab and the arrows move between the two, Space presses the one it is on.
// To assistive technology it is a dialog of its message and the two buttons.
class WarningDlg final : public QDialog {
    Q_OBJECT
public:
    WarningDlg(const std::string& skinsDir,
               const std::array<SkinButton, kWarningButtonCount>& layout, const QFont& font,
               QPoint anchor, QWidget* owner);
    ~WarningDlg() override;

    int hover() const { return hover_; }
    const QRegion& region() const { return region_; }
    // The centre of OK (kWarningOk) or Cancel (kWarningCancel), in window coordinates.
    QPoint buttonCentre(int button) const;
    QRect buttonRect(int button) const;
    QString buttonText(int button) const;
    QString message() const;
    QRect messageRect() const;
    // The button the keyboard is on.
    int focusedButton() const { return focused_; }
    void setFocusedButton(int button);

    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setHover(int hover);
    // Tells assistive technology which button has the keyboard.
    void announce();

    std::array<SkinButton, kWarningButtonCount> layout_;
    QImage normal_, over_;
    QRegion region_;
    QFont font_;
    int hover_ = kNoRow;
    int focused_ = kWarningCancel;
    bool ringShown_ = false; // once the keyboard moved
};

// Shows the warning at `anchor` (screen coordinates) and waits for the answer: kWarningOk or
// kWarningCancel.
int ShowFunctionWarning(const std::string& skinsDir,
                        const std::array<SkinButton, kWarningButtonCount>& layout,
                        const QFont& font, QPoint anchor, QWidget* owner);

} // namespace zantor::skin
