#include "platform/ui/modal_keeper.h"

#include "platform/desktop/sway_window.h"
#include "platform/log.h"
#include "platform/ui/sway_placement.h"

#include <QGuiApplication>
#include <QWindow>

#include <unistd.h>

namespace zantor::ui {
namespace {

// Whether `window` is `ancestor` or one of its transients, at any depth.
bool descendsFrom(const QWindow* window, const QWindow& ancestor) {
    for (; window; window = window->transientParent())
        if (window == &ancestor)
            return true;
    return false;
}

} // namespace

ModalKeeper::ModalKeeper(QObject* parent) : QObject(parent) {
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ModalKeeper::focusMoved);
}

bool ModalKeeper::blockedBy(const QWindow& window, const QWindow& modal) {
    const Qt::WindowType type = window.type();
    if (type == Qt::Popup || type == Qt::ToolTip || descendsFrom(&window, modal))
        return false;
    if (modal.modality() == Qt::WindowModal)
        return descendsFrom(modal.transientParent(), window);
    return modal.modality() == Qt::ApplicationModal;
}

void ModalKeeper::focusMoved(QWindow* focused) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!focused || !modal || !modal->isVisible() || !blockedBy(*focused, *modal))
        return;
    // The focus is ours, so a Wayland compositor grants the activation (xdg-activation with the
    // click's serial) and an X11 window manager the request.
    modal->raise();
    modal->requestActivate();
    // sway only marks a window that asks so "urgent": it is focused over sway's IPC instead.
    const std::string sway = swaySocketForWindows();
    if (sway.empty())
        return;
    if (const Status focused =
            focusSwayWindow({sway, int(::getpid()), modal->width(), modal->height()});
        !focused)
        logDebug("modal window: not brought forward on sway: %s", focused.error().message.c_str());
}

} // namespace zantor::ui
