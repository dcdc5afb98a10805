#pragma once

#include <QAccessibleWidget>

#include <unordered_map>

namespace zantor::app {

class CKOV_GMouseDlg;

// The main window to assistive technology: the hot spots of the page shown, each a child with
// its role, name and state, then the real child widgets (the macro editor's controls).
class PageAccessible final : public QAccessibleWidget {
public:
    explicit PageAccessible(CKOV_GMouseDlg* window);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The interface of hot spot `index` of the page, made once and kept by the registry.
    QAccessibleInterface* spot(int index) const;

    // Installs the factory that gives the main window this interface, and gives it `window`.
    static void install(CKOV_GMouseDlg* window);

private:
    CKOV_GMouseDlg* dialog() const;
    int spotCount() const;

    mutable std::unordered_map<int, QAccessible::Id> spots_;
};

} // namespace zantor::app
