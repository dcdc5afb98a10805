/*
 * Presents the main window to Qt's accessibility bridge as one tree: the page's hot spots come
 * first as children, then its shown direct child widgets. A factory, installed once, gives each
 * window of this class a PageAccessible. Spot interfaces are made on demand, registered with
 * QAccessible and remembered by key in ids_, so a spot keeps one id while it stays on the page.
 * follow() compares the window's spots and controls with what was last told (spotChanges_,
 * toldControls_) and sends created, destroyed, state, value and focus events, either to the bridge
 * or to a listener set by setListener. The first tell() only records a starting point and sends
 * nothing.
 */
#include "app/page_accessible.h"

#include "app/gmouse_dlg.h"
#include "app/spot_accessible.h"

#include <QMenu>

#include <algorithm>
#include <array>

namespace zantor::app {
namespace {

using skin::SpotKey;

// The event each kind of spot event is told by; state and value changes carry more.
constexpr std::array kEventOf{
    QAccessible::ObjectDestroyed, QAccessible::ObjectCreated, QAccessible::NameChanged,
    QAccessible::StateChanged,    QAccessible::ValueChanged,  QAccessible::DescriptionChanged,
    QAccessible::Focus,
};
// kEventOf is indexed by a kind's value: this check keeps the table exactly as long as the kinds
// up to Focus, so the lookup in tellSpot stays in range.
static_assert(kEventOf.size() == std::size_t(skin::SpotEvent::Kind::Focus) + 1);

// Qt asks installed factories for each object by class name; only a widget of the main window's
// class gets a PageAccessible, and nullptr leaves the object to Qt's other factories and its
// default interfaces.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String(CKOV_GMouseDlg::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new PageAccessible(static_cast<CKOV_GMouseDlg*>(object));
    return nullptr;
}

// A function-local static shared by every window, made on first use and empty until setListener
// sets one.
PageAccessible::Listener& listener() {
    static PageAccessible::Listener current;
    return current;
}

// A set listener takes every event in place of the bridge, so events are seen even when no
// assistive technology is active.
void send(QAccessibleEvent& event) {
    if (listener())
        listener()(event);
    else
        QAccessible::updateAccessibility(&event);
}

void send(QAccessibleInterface* iface, QAccessible::Event type) {
    QAccessibleEvent event(iface, type);
    send(event);
}

} // namespace

PageAccessible::PageAccessible(CKOV_GMouseDlg* window)
    : QAccessibleWidget(window, QAccessible::Window) {}

CKOV_GMouseDlg* PageAccessible::dialog() const {
    return static_cast<CKOV_GMouseDlg*>(widget());
}

int PageAccessible::spotCount() const {
    return int(dialog()->spots().size());
}

// Only controls on the page shown: the macro editor's leave the tree with the advanced page.
QWidgetList PageAccessible::shownControls() const {
    QWidgetList shown;
    // Direct children only, leaving out top-level windows, hidden widgets and menus parented to
    // the window; child indices count spots first, then these in this order.
    for (QWidget* w : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && !w->isHidden() && !qobject_cast<QMenu*>(w))
            shown.push_back(w);
    return shown;
}

int PageAccessible::childCount() const {
    return spotCount() + int(shownControls().size());
}

// ids_ keeps one id per key; when the registry no longer has that id's interface, a new one is
// made and its id replaces the stale one. ids_ is mutable, which lets this const method write it.
QAccessibleInterface* PageAccessible::spotOf(const SpotKey& key) const {
    const auto known = ids_.find(key);
    if (known != ids_.end())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(known->second))
            return iface;
    QAccessibleInterface* iface = new SpotAccessible(dialog(), key);
    ids_[key] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

QAccessibleInterface* PageAccessible::spot(int index) const {
    const auto spots = dialog()->spots();
    if (index < 0 || index >= int(spots.size()))
        return nullptr;
    // Index i is the i-th spot of dialog()->spots() as the page has them now.
    return spotOf(keyOf(spots[std::size_t(index)]));
}

// Indices below the spot count are spots and the rest shown controls: with 10 spots and 3
// controls, index 11 is controls[1] and 13 gives nullptr; a negative index reaches spot(), which
// returns nullptr.
QAccessibleInterface* PageAccessible::child(int index) const {
    const int n = spotCount();
    if (index < n)
        return spot(index);
    const QWidgetList controls = shownControls();
    if (index - n >= int(controls.size()))
        return nullptr;
    return QAccessible::queryAccessibleInterface(controls[index - n]);
}

int PageAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    const auto spots = dialog()->spots();
    // A child with no object is taken for a spot and found by comparing it with each current
    // spot's registered interface; an unregistered one gives -1.
    if (!child->object()) {
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const auto known = ids_.find(keyOf(spots[i]));
            if (known != ids_.end() && QAccessible::accessibleInterface(known->second) == child)
                return int(i);
        }
        return -1;
    }
    // The control's place among shown controls, moved past the spots as in child().
    const int control = int(shownControls().indexOf(qobject_cast<QWidget*>(child->object())));
    return control < 0 ? -1 : int(spots.size()) + control;
}

QAccessibleInterface* PageAccessible::childAt(int x, int y) const {
    // Qt gives screen coordinates; spots are tested before controls, so a spot lying over a
    // control wins.
    const QPoint local = dialog()->mapFromGlobal(QPoint(x, y));
    const auto spots = dialog()->spots();
    for (std::size_t i = 0; i < spots.size(); ++i)
        if (spots[i].rect.contains(local.x(), local.y()))
            return spot(int(i));
    for (QWidget* control : shownControls())
        if (control->geometry().contains(local))
            return QAccessible::queryAccessibleInterface(control);
    return nullptr;
}

QAccessibleInterface* PageAccessible::focusChild() const {
    // The keyboard's spot is the focus child only while the window itself has focus; otherwise the
    // base class looks among the real widgets.
    if (dialog()->hasFocus() && dialog()->focusedSpot() >= 0)
        return spot(dialog()->focusedSpot());
    return QAccessibleWidget::focusChild();
}

void PageAccessible::install(CKOV_GMouseDlg* window) {
    // A static initialiser, so the factory is installed once per process however many windows call
    // install.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    // An event sent while the window was still a plain QWidget (its base being built) may
    // have made it a plain interface: drop that one so the next question makes this one.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(window);
    if (made && !dynamic_cast<PageAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void PageAccessible::setListener(Listener listener) {
    app::listener() = std::move(listener);
}

void PageAccessible::follow(CKOV_GMouseDlg* window) {
    // Returns early when neither the bridge is active nor a listener set, so no interfaces are
    // made and nothing is compared then; the dynamic_cast skips a window whose interface is of
    // another class.
    if (!QAccessible::isActive() && !listener())
        return;
    if (auto* self = dynamic_cast<PageAccessible*>(QAccessible::queryAccessibleInterface(window)))
        self->tell();
}

void PageAccessible::tellFocusSoon(CKOV_GMouseDlg* window) {
    if (!QAccessible::isActive() && !listener())
        return;
    auto* self = dynamic_cast<PageAccessible*>(QAccessible::queryAccessibleInterface(window));
    if (!self)
        return;
    // The focus is marked to be told again now; the queued follow() runs once the event loop is
    // back, after the toolkit's own events for the window getting focus. With the window as
    // context, the call is dropped if the window is gone first.
    self->spotChanges_.retellFocus();
    QMetaObject::invokeMethod(
        window, [window = QPointer(window)] { follow(window); }, Qt::QueuedConnection);
}

void PageAccessible::tell() {
    const auto now = dialog()->spots();
    if (!spotChanges_.started()) {
        // Nobody was told anything yet: what there is now is where telling starts.
        spotChanges_.start(now, dialog()->focusedSpot());
        // Kept as QPointers, so a control deleted later reads as null instead of dangling.
        for (QWidget* control : shownControls())
            toldControls_.emplace_back(control);
        return;
    }
    tellSpots(now);
    tellControls();
}

void PageAccessible::tellSpots(const std::vector<PageSpot>& now) {
    // The keys that have been given an id, handed with the new spots and focus to
    // spotChanges_.follow, which yields the events to send.
    std::vector<SpotKey> known;
    for (const auto& [key, id] : ids_)
        known.push_back(key);
    // -1 while the window lacks focus, so no spot is told focused then.
    const int focus = dialog()->hasFocus() ? dialog()->focusedSpot() : -1;
    for (const skin::SpotEvent& event : spotChanges_.follow(now, focus, known))
        tellSpot(event);
    // Every spot of the page has its object from now on, so that one leaving later is told gone.
    for (const PageSpot& spot : now)
        spotOf(keyOf(spot));
}

void PageAccessible::tellSpot(const skin::SpotEvent& event) {
    using Kind = skin::SpotEvent::Kind;
    // A spot that left is told destroyed before its interface is deleted, then its id is
    // forgotten; a key that never got an id sends nothing.
    if (event.kind == Kind::Gone) {
        const auto known = ids_.find(event.key);
        if (known == ids_.end())
            return;
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(known->second)) {
            send(iface, QAccessible::ObjectDestroyed);
            QAccessible::deleteAccessibleInterface(known->second);
        }
        ids_.erase(known);
        return;
    }
    QAccessibleInterface* iface = spotOf(event.key);
    switch (event.kind) {
    case Kind::StateChanged: {
        // The event names the states that changed: checked always, and pressed too when the event
        // says so.
        QAccessible::State changed;
        changed.checked = true;
        changed.pressed = event.pressed;
        QAccessibleStateChangeEvent stateEvent(iface, changed);
        send(stateEvent);
        return;
    }
    case Kind::ValueChanged: {
        QAccessibleValueChangeEvent valueEvent(iface, event.value);
        send(valueEvent);
        return;
    }
    default:
        // The other kinds map through kEventOf by their value, e.g. NameChanged to
        // QAccessible::NameChanged.
        send(iface, kEventOf[std::size_t(event.kind)]);
    }
}

void PageAccessible::tellControls() {
    const QWidgetList shown = shownControls();
    // Controls told before but no longer shown are told destroyed; ones deleted since are null in
    // their QPointer and skipped.
    for (const QPointer<QWidget>& control : toldControls_)
        if (control && !shown.contains(control.data()))
            send(QAccessible::queryAccessibleInterface(control.data()),
                 QAccessible::ObjectDestroyed);
    std::vector<QPointer<QWidget>> now;
    for (QWidget* control : shown) {
        // A shown control missing from the last list is new and told created; the list then
        // becomes the controls shown now, in page order.
        const bool known = std::any_of(toldControls_.begin(), toldControls_.end(),
                                       [&](const QPointer<QWidget>& c) { return c == control; });
        if (!known)
            send(QAccessible::queryAccessibleInterface(control), QAccessible::ObjectCreated);
        now.emplace_back(control);
    }
    toldControls_ = std::move(now);
}

} // namespace zantor::app
