/*
 * Exposes one hot spot of the main window to accessibility clients. An instance keeps only the
 * window and the spot's key. Each query finds the spot again by matching keyOf against the
 * window's current spots, so a spot that is gone reads as invalid and empty. Role and action names
 * come from the key alone. Actions and value changes go back to the window through focusSpot,
 * stepSlider and activateSpotSoon.
 */
#include "app/spot_accessible.h"

#include "app/gmouse_dlg.h"
#include "app/ui_texts.h"
#include "config/mouse_config.h"

#include <QWindow>

#include <array>

namespace zantor::app {
namespace {

// role() indexes this by SpotRole's value, so the order must follow that enum: push button, check
// box, radio button, slider.
constexpr std::array kRoles{QAccessible::PushButton, QAccessible::CheckBox,
                            QAccessible::RadioButton, QAccessible::Slider};

} // namespace

SpotAccessible::SpotAccessible(CKOV_GMouseDlg* window, SpotKey key)
    : window_(window), key_(std::move(key)) {}

QWindow* SpotAccessible::window() const {
    return window_ ? window_->windowHandle() : nullptr;
}

QAccessibleInterface* SpotAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(window_.data());
}

QString SpotAccessible::text(QAccessible::Text t) const {
    const auto spot = current();
    switch (t) {
    case QAccessible::Name:
        // A spot that is no longer found still gives the name stored in its key.
        return qs(spot ? spot->name : key_.name);
    case QAccessible::Description:
        return spot ? qs(spot->description) : QString();
    case QAccessible::Value:
        return spot && spot->role == SpotRole::Slider ? QString::number(spot->value) : QString();
    default:
        return {};
    }
}

QRect SpotAccessible::rect() const {
    const auto spot = current();
    if (!spot)
        return {};
    const skin::Rect& r = spot->rect;
    // Spot rectangles are in window coordinates: the top-left is mapped to the screen, and the
    // size is right minus left by bottom minus top.
    return QRect(window_->mapToGlobal(QPoint(r.left, r.top)),
                 QSize(r.right - r.left, r.bottom - r.top));
}

QAccessible::Role SpotAccessible::role() const {
    return kRoles[std::size_t(key_.role)];
}

QAccessible::State SpotAccessible::state() const {
    QAccessible::State s;
    const auto spot = current();
    if (!spot) {
        s.invalid = true;
        return s;
    }
    s.focusable = true;
    // The spot counts as focused only while the window itself has focus and its focused spot index
    // equals this spot's index.
    s.focused = window_->hasFocus() && window_->focusedSpot() == index();
    if (spot->role == SpotRole::CheckBox || spot->role == SpotRole::RadioButton || spot->toggle) {
        s.checkable = true;
        s.checked = spot->checked;
        // Pressed is set only for a toggle that is on, on top of the checked state.
        s.pressed = spot->toggle && spot->checked;
    }
    if (!window_->isVisible())
        s.invisible = true;
    return s;
}

// The value interface is offered only for sliders, matching the increase and decrease actions.
void* SpotAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::ValueInterface && key_.role == SpotRole::Slider)
        return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
}

QStringList SpotAccessible::actionNames() const {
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

void SpotAccessible::doAction(const QString& name) {
    const int i = index();
    // A spot that has vanished ignores every action.
    if (i < 0)
        return;
    if (name == setFocusAction())
        window_->focusSpot(i);
    else if (name == increaseAction() || name == decreaseAction())
        window_->stepSlider(name == increaseAction() ? 1 : -1);
    else if (name == pressAction() || name == toggleAction())
        window_->activateSpotSoon(i);
}

QVariant SpotAccessible::currentValue() const {
    const auto spot = current();
    return spot ? spot->value : 0;
}

void SpotAccessible::setCurrentValue(const QVariant& value) {
    // The slider moves by the difference: a requested 7 against a current 4 steps it by +3.
    if (const auto spot = current())
        window_->stepSlider(value.toInt() - spot->value);
}

QVariant SpotAccessible::maximumValue() const {
    return kMaxFireTime;
}

// A linear search on each call; it returns -1 when the window is gone or no spot matches the key
// any more.
int SpotAccessible::index() const {
    if (window_.isNull())
        return -1;
    const auto spots = window_->spots();
    for (std::size_t i = 0; i < spots.size(); ++i)
        if (keyOf(spots[i]) == key_)
            return int(i);
    return -1;
}

std::optional<PageSpot> SpotAccessible::current() const {
    if (window_.isNull())
        return std::nullopt;
    for (PageSpot& spot : window_->spots())
        if (keyOf(spot) == key_)
            return std::move(spot);
    return std::nullopt;
}

} // namespace zantor::app
