#include "app/page_accessible.h"

#include "app/gmouse_dlg.h"
#include "app/page_spots.h"
#include "app/ui_texts.h"

#include <QWindow>

#include <array>

namespace zantor::app {
namespace {

constexpr std::array kRoles{QAccessible::PushButton, QAccessible::CheckBox,
                            QAccessible::RadioButton, QAccessible::Slider};

// Hot spot `index` of the window's page. It reads the page afresh on every question, so it
// stays right across page changes; an index past the page's spots is no longer valid.
class SpotAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SpotAccessible(CKOV_GMouseDlg* window, int index) : window_(window), index_(index) {}

    bool isValid() const override {
        return !window_.isNull() && index_ < int(window_->spots().size());
    }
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
        if (!spot)
            return {};
        switch (t) {
        case QAccessible::Name:
            return qs(spot->name);
        case QAccessible::Description:
            return qs(spot->description);
        case QAccessible::Value:
            return spot->role == SpotRole::Slider ? QString::number(spot->value) : QString();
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
    QAccessible::Role role() const override {
        const auto spot = current();
        return spot ? kRoles[std::size_t(spot->role)] : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const auto spot = current();
        if (!spot) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused = window_->hasFocus() && window_->focusedSpot() == index_;
        if (spot->role == SpotRole::CheckBox || spot->role == SpotRole::RadioButton) {
            s.checkable = true;
            s.checked = spot->checked;
        }
        if (!window_->isVisible())
            s.invisible = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        const auto spot = current();
        if (!spot)
            return {};
        const QString act = spot->role == SpotRole::CheckBox || spot->role == SpotRole::RadioButton
                                ? toggleAction()
                                : pressAction();
        return {act, setFocusAction()};
    }
    void doAction(const QString& name) override {
        if (!isValid())
            return;
        if (name == setFocusAction())
            window_->focusSpot(index_);
        else if (name == pressAction() || name == toggleAction())
            window_->activateSpotSoon(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::optional<PageSpot> current() const {
        if (window_.isNull())
            return std::nullopt;
        auto spots = window_->spots();
        if (index_ >= int(spots.size()))
            return std::nullopt;
        return std::move(spots[std::size_t(index_)]);
    }

    QPointer<CKOV_GMouseDlg> window_;
    int index_;
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String(CKOV_GMouseDlg::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new PageAccessible(static_cast<CKOV_GMouseDlg*>(object));
    return nullptr;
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

int PageAccessible::childCount() const {
    return spotCount() + QAccessibleWidget::childCount();
}

QAccessibleInterface* PageAccessible::spot(int index) const {
    if (index < 0 || index >= spotCount())
        return nullptr;
    const auto known = spots_.find(index);
    if (known != spots_.end())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(known->second))
            return iface;
    QAccessibleInterface* iface = new SpotAccessible(dialog(), index);
    spots_[index] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

QAccessibleInterface* PageAccessible::child(int index) const {
    const int n = spotCount();
    return index < n ? spot(index) : QAccessibleWidget::child(index - n);
}

int PageAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (const auto& [index, id] : spots_)
        if (QAccessible::accessibleInterface(id) == child)
            return index < spotCount() ? index : -1;
    const int widgetIndex = QAccessibleWidget::indexOfChild(child);
    return widgetIndex < 0 ? -1 : spotCount() + widgetIndex;
}

QAccessibleInterface* PageAccessible::childAt(int x, int y) const {
    const QPoint local = dialog()->mapFromGlobal(QPoint(x, y));
    const auto spots = dialog()->spots();
    for (std::size_t i = 0; i < spots.size(); ++i)
        if (spots[i].rect.contains(local.x(), local.y()))
            return spot(int(i));
    return QAccessibleWidget::childAt(x, y);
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

} // namespace zantor::app
