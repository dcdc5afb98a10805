#pragma once

#include <QObject>
#include <QTimer>

class QScreen;
class QWidget;

namespace zantor::ui {

// Keeps the program's windows drawn at their screen's scale when an output's scale changes while
// they are open. Qt 6.4 on Wayland keeps the buffer scale a window was made with: its widgets
// paint for the new scale into a buffer of the old one, which the compositor enlarges (soft) or
// shrinks. Such a window is made anew: a hidden one at once (it is made again when next shown),
// a shown one in place (on sway moved back over sway's IPC, as a new window is placed anew), an
// open menu closed. Nothing changes on X11, where a window follows its screen. Window thread
// only; one lives while the application runs.
class ScaleFollower final : public QObject {
    Q_OBJECT
public:
    explicit ScaleFollower(QObject* parent = nullptr);

    // Whether `window`'s surface is made for another scale than its screen's.
    static bool staleScale(const QWidget& window);

private:
    void watch(QScreen* screen);
    void follow();

    // The signals of one change come together: the windows are looked at once, after them.
    QTimer pending_;
};

} // namespace zantor::ui
