#include "app/page_accessible.h"

#include "app/gmouse_dlg.h"
#include "app/ui_texts.h"
#include "config/mouse_config.h"

#include <QAccessibleValueInterface>
#include <QMenu>
#include <QWindow>

#include <algorithm>
#include <array>

namespace zantor::app {
namespace {

constexpr std::array kRoles{QAccessible::PushButton, QAccessible::CheckBox,
                            QAccessible::RadioButton, QAccessible::Slider};

using SpotKey = PageAccessible::SpotKey;

// A toggle (the record button) is one object whose name follows its state, told by a name
// change: a screen reader on it hears "Recording: stop" and back, not a new object.
SpotKey keyOf(const PageSpot& spot) {
    return SpotKey{spot.layout, spot.entry, spot.role, spot.toggle ? std::string() : spot.name};
}

// One hot spot of the window's page, found by what it is (SpotKey), not by where it is in the
// page: an object stays the same spot, with one role and name, for its whole life.
class SpotAccessible final : public QAccessibleInterface,
                             public QAccessibleActionInterface,
                             public QAccessibleValueInterface {
public:
    SpotAccessible(CKOV_GMouseDlg* window, SpotKey key) : window_(window), key_(std::move(key)) {}

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(window_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const auto spot = current();
        switch (t) {
        case QAccessible::Name:
            return qs(spot ? spot->name : key_.name);
        case QAccessible::Description:
            return spot ? qs(spot->description) : QString();
        case QAccessible::Value:
            return spot && spot->role == SpotRole::Slider ? QString::number(spot->value)
                                                          : QString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const auto spot = current();
        if (!spot)
            return {};
        const skin::Rect& r = spot->rect;
        return QRect(window_->mapToGlobal(QPoint(r.left, r.top)),
                     QSize(r.right - r.left, r.bottom - r.top));
    }
    QAccessible::Role role() const override { return kRoles[std::size_t(key_.role)]; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const auto spot = current();
        if (!spot) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused = window_->hasFocus() && window_->focusedSpot() == index();
        if (spot->role == SpotRole::CheckBox || spot->role == SpotRole::RadioButton ||
            spot->toggle) {
            s.checkable = true;
            s.checked = spot->checked;
            s.pressed = spot->toggle && spot->checked;
        }
        if (!window_->isVisible())
            s.invisible = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && key_.role == SpotRole::Slider)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        switch (key_.role) {
        case SpotRole::Slider:
            return {increaseAction(), decreaseAction(), setFocusAction()};
        case SpotRole::CheckBox:
        case SpotRole::RadioButton:
            return {toggleAction(), setFocusAction()};
        default:
            return {pressAction(), setFocusAction()};
        }
    }
    void doAction(const QString& name) override {
        const int i = index();
        if (i < 0)
            return;
        if (name == setFocusAction())
            window_->focusSpot(i);
        else if (name == increaseAction() || name == decreaseAction())
            window_->stepSlider(name == increaseAction() ? 1 : -1);
        else if (name == pressAction() || name == toggleAction())
            window_->activateSpotSoon(i);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QVariant currentValue() const override {
        const auto spot = current();
        return spot ? spot->value : 0;
    }
    void setCurrentValue(const QVariant& value) override {
        if (const auto spot = current())
            window_->stepSlider(value.toInt() - spot->value);
    }
    QVariant maximumValue() const override { return kMaxFireTime; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    int index() const {
        if (window_.isNull())
            return -1;
        const auto spots = window_->spots();
        for (std::size_t i = 0; i < spots.size(); ++i)
            if (keyOf(spots[i]) == key_)
                return int(i);
        return -1;
    }
    std::optional<PageSpot> current() const {
        if (window_.isNull())
            return std::nullopt;
        for (PageSpot& spot : window_->spots())
            if (keyOf(spot) == key_)
                return std::move(spot);
        return std::nullopt;
    }

    QPointer<CKOV_GMouseDlg> window_;
    SpotKey key_;
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String(CKOV_GMouseDlg::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new PageAccessible(static_cast<CKOV_GMouseDlg*>(object));
    return nullptr;
}

PageAccessible::Listener& listener() {
    static PageAccessible::Listener current;
    return current;
}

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
    for (QWidget* w : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && !w->isHidden() && !qobject_cast<QMenu*>(w))
            shown.push_back(w);
    return shown;
}

int PageAccessible::childCount() const {
    return spotCount() + int(shownControls().size());
}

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
    return spotOf(keyOf(spots[std::size_t(index)]));
}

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
    if (!child->object()) {
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const auto known = ids_.find(keyOf(spots[i]));
            if (known != ids_.end() && QAccessible::accessibleInterface(known->second) == child)
                return int(i);
        }
        return -1;
    }
    const int control = int(shownControls().indexOf(qobject_cast<QWidget*>(child->object())));
    return control < 0 ? -1 : int(spots.size()) + control;
}

QAccessibleInterface* PageAccessible::childAt(int x, int y) const {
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
    if (dialog()->hasFocus() && dialog()->focusedSpot() >= 0)
        return spot(dialog()->focusedSpot());
    return QAccessibleWidget::focusChild();
}

void PageAccessible::install(CKOV_GMouseDlg* window) {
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
    self->toldFocus_ = -1; // told anew, even where it is the spot told last
    QMetaObject::invokeMethod(
        window, [window = QPointer(window)] { follow(window); }, Qt::QueuedConnection);
}

void PageAccessible::tell() {
    const auto now = dialog()->spots();
    if (!told_) {
        // Nobody was told anything yet: what there is now is where telling starts.
        told_ = true;
        toldSpots_ = now;
        toldFocus_ = dialog()->focusedSpot();
        for (QWidget* control : shownControls())
            toldControls_.emplace_back(control);
        return;
    }
    tellSpots(now);
    tellControls();
}

void PageAccessible::tellSpots(const std::vector<PageSpot>& now) {
    const auto find = [](const std::vector<PageSpot>& in, const SpotKey& key) {
        return std::find_if(in.begin(), in.end(),
                            [&](const PageSpot& s) { return keyOf(s) == key; });
    };
    // Spots that left the page go, with their objects; a client that kept one finds it gone.
    for (auto known = ids_.begin(); known != ids_.end();) {
        if (find(now, known->first) != now.end()) {
            ++known;
            continue;
        }
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(known->second)) {
            send(iface, QAccessible::ObjectDestroyed);
            QAccessible::deleteAccessibleInterface(known->second);
        }
        known = ids_.erase(known);
    }
    for (std::size_t i = 0; i < now.size(); ++i) {
        const PageSpot& spot = now[i];
        const auto before = find(toldSpots_, keyOf(spot));
        QAccessibleInterface* iface = spotOf(keyOf(spot));
        if (before == toldSpots_.end()) {
            send(iface, QAccessible::ObjectCreated);
            continue;
        }
        if (before->name != spot.name)
            send(iface, QAccessible::NameChanged);
        if (before->checked != spot.checked) {
            QAccessible::State changed;
            changed.checked = true;
            changed.pressed = spot.toggle;
            QAccessibleStateChangeEvent event(iface, changed);
            send(event);
        }
        if (before->value != spot.value) {
            QAccessibleValueChangeEvent event(iface, spot.value);
            send(event);
        }
        if (before->description != spot.description)
            send(iface, QAccessible::DescriptionChanged);
    }
    // The focus moved, or its spot was replaced (a name that changed): the new one has it.
    const int focus = dialog()->hasFocus() ? dialog()->focusedSpot() : -1;
    const bool sameFocus = focus == toldFocus_ && focus >= 0 && focus < int(now.size()) &&
                           focus < int(toldSpots_.size()) &&
                           keyOf(now[std::size_t(focus)]) == keyOf(toldSpots_[std::size_t(focus)]);
    if (focus >= 0 && focus < int(now.size()) && !sameFocus)
        send(spotOf(keyOf(now[std::size_t(focus)])), QAccessible::Focus);
    toldFocus_ = focus;
    toldSpots_ = now;
}

void PageAccessible::tellControls() {
    const QWidgetList shown = shownControls();
    for (const QPointer<QWidget>& control : toldControls_)
        if (control && !shown.contains(control.data()))
            send(QAccessible::queryAccessibleInterface(control.data()),
                 QAccessible::ObjectDestroyed);
    std::vector<QPointer<QWidget>> now;
    for (QWidget* control : shown) {
        const bool known = std::any_of(toldControls_.begin(), toldControls_.end(),
                                       [&](const QPointer<QWidget>& c) { return c == control; });
        if (!known)
            send(QAccessible::queryAccessibleInterface(control), QAccessible::ObjectCreated);
        now.emplace_back(control);
    }
    toldControls_ = std::move(now);
}

} // namespace zantor::app
