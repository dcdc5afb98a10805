#include "platform/ui/modal_windows.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace zantor::ui {

void closeModalWindows() {
    // Guarded: closing one (a menu over a dialog) may delete another.
    std::vector<QPointer<QWidget>> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && (window->windowType() == Qt::Popup || window->isModal() ||
                                    window->testAttribute(Qt::WA_ShowModal)))
            open.emplace_back(window);
    // Popups first: a menu may be open over a dialog.
    std::stable_partition(open.begin(), open.end(),
                          [](const QPointer<QWidget>& w) { return w->windowType() == Qt::Popup; });
    for (const QPointer<QWidget>& window : open) {
        if (!window || !window->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->reject();
        else
            window->close();
    }
}

} // namespace zantor::ui
