#pragma once

#include <QObject>

class QWindow;

namespace zantor::ui {

// Keeps an open modal box or dialog in front of the windows it blocks. sway (and any compositor
// that raises a clicked window over its dialogs) puts the blocked window on top when the user
// clicks it; Qt then drops the clicks, and the window looks frozen behind it. When the focus
// moves to a blocked window, the modal is raised and activated again. Window thread only; one
// lives while the application runs.
class ModalKeeper final : public QObject {
    Q_OBJECT
public:
    explicit ModalKeeper(QObject* parent = nullptr);

    // Whether `window` takes no input while `modal` is open: every window but the modal, its own
    // transients and popups for an application-modal one; the modal's parents for a window-modal
    // one.
    static bool blockedBy(const QWindow& window, const QWindow& modal);

private:
    void focusMoved(QWindow* focused);
};

} // namespace zantor::ui
