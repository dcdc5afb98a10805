#pragma once

#include "app/page_spots.h"
#include "skin/spot_changes.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

namespace zantor::app {

class CKOV_GMouseDlg;

// The main window to assistive technology: the hot spots of the page shown, each a child with
// its role, name and state, then the real child widgets shown (the macro editor's controls).
class PageAccessible final : public QAccessibleWidget {
public:
    explicit PageAccessible(CKOV_GMouseDlg* window);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The interface of hot spot `index` of the page, made once per spot and kept by the
    // registry until the spot leaves the page.
    QAccessibleInterface* spot(int index) const;

    // Installs the factory that gives the main window this interface, and gives it `window`.
    static void install(CKOV_GMouseDlg* window);

    // Tells assistive technology what changed since it was last told: spots and controls that
    // left or joined the page, toggles, values and descriptions. The window calls it whenever
    // it repaints, since every change it shows is repainted.
    static void follow(CKOV_GMouseDlg* window);
    // The hot spot the keyboard is on is told again once the event loop is back, after what the
    // toolkit tells of the window getting the focus.
    static void tellFocusSoon(CKOV_GMouseDlg* window);
    // Where what follow() tells goes: the toolkit's bridge to assistive technology while it is
    // active, or `listener` when one is set, bridge or not (a test listens so).
    using Listener = std::function<void(QAccessibleEvent&)>;
    static void setListener(Listener listener);

private:
    CKOV_GMouseDlg* dialog() const;
    int spotCount() const;
    QWidgetList shownControls() const;
    void tell();
    void tellSpots(const std::vector<PageSpot>& now);
    void tellSpot(const skin::SpotEvent& event);
    void tellControls();
    QAccessibleInterface* spotOf(const skin::SpotKey& key) const;

    mutable std::map<skin::SpotKey, QAccessible::Id> ids_;
    skin::SpotChanges spotChanges_;
    std::vector<QPointer<QWidget>> toldControls_;
};

} // namespace zantor::app
