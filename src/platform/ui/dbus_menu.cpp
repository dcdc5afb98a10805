/*
 * Serves a QMenu on the bus as com.canonical.dbusmenu. Ids are handed out lazily as layoutOf walks
 * the menu, with ids_ and actions_ mapping both ways and 0 standing for the root. Event filters on
 * the menu and every submenu restart a single-shot timer, so each burst of changes emits one
 * LayoutUpdated with a higher revision. Host calls read the live menu each time, and a click
 * triggers its action through the event queue.
 */
#include "platform/ui/dbus_menu.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusMessage>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>

#include <iterator>

namespace zantor::ui {
namespace {

// The depth a host asks for when it wants every level.
constexpr int kAllLevels = -1;

// An empty name list means every property; otherwise unnamed keys are erased, and erase returns
// the next iterator, which keeps the loop valid.
QVariantMap filtered(QVariantMap properties, const QStringList& names) {
    if (names.isEmpty())
        return properties;
    for (auto it = properties.begin(); it != properties.end();)
        it = names.contains(it.key()) ? std::next(it) : properties.erase(it);
    return properties;
}

} // namespace

const QString DBusMenu::kObjectPath = QStringLiteral("/MenuBar");

DBusMenu::DBusMenu(QObject* parent) : QObject(parent) {
    // The structs must be registered before any reply carrying them is marshalled.
    registerDBusMenuTypes();
    changed_.setSingleShot(true);
    changed_.setInterval(0);
    // start() on a pending zero-interval timer restarts it, so one turn of the event loop yields
    // one signal. revision_ rises before the emit, so the first one sent is 2; parent 0 means the
    // whole tree.
    connect(&changed_, &QTimer::timeout, this, [this] { emit LayoutUpdated(++revision_, 0); });
}

void DBusMenu::setMenu(QMenu* menu) {
    if (menu_ == menu)
        return;
    // Filters come off the old menu and every QMenu below it, found as children rather than
    // through actions.
    if (menu_) {
        QList<QMenu*> watched = menu_->findChildren<QMenu*>(Qt::FindChildrenRecursively);
        watched.append(menu_);
        for (QMenu* old : watched)
            old->removeEventFilter(this);
    }
    menu_ = menu;
    // Old ids stop resolving. nextId_ is not reset, so an id a host still holds never names an
    // item of the new menu.
    ids_.clear();
    actions_.clear();
    if (menu_)
        watch(menu_);
    layoutChanged();
}

QString DBusMenu::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                 : QStringLiteral("ltr");
}

QString DBusMenu::labelOf(const QString& text) {
    QString label;
    const QString trimmed = text.trimmed();
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c == QLatin1Char('_')) {
            // A literal underscore is doubled, because a single one marks a mnemonic for the host.
            label += QStringLiteral("__");
        } else if (c == QLatin1Char('&') && i + 1 < trimmed.size()) {
            // "&&" is a plain "&", "&x" makes x the mnemonic; "_" cannot be one there.
            const QChar next = trimmed[++i];
            label += next == QLatin1Char('&')   ? QStringLiteral("&")
                     : next == QLatin1Char('_') ? QStringLiteral("__")
                                                : QStringLiteral("_") + next;
        } else {
            // A lone "&" at the end is kept as it is. For example "&File_1 " trims to "&File_1"
            // and gives "_File__1".
            label += c;
        }
    }
    return label;
}

void DBusMenu::watch(QMenu* menu) {
    menu->installEventFilter(this);
    for (QAction* action : menu->actions())
        if (QMenu* submenu = action->menu())
            watch(submenu);
}

bool DBusMenu::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ActionAdded:
        // A submenu added later is watched too, so changes inside it also reach the host.
        if (QMenu* submenu = static_cast<QActionEvent*>(event)->action()->menu())
            watch(submenu);
        layoutChanged();
        break;
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        layoutChanged();
        break;
    default:
        break;
    }
    // Events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

void DBusMenu::layoutChanged() {
    changed_.start();
}

int DBusMenu::idOf(QAction* action) {
    // An address may come back for a new action once the old one is gone.
    if (const auto it = ids_.constFind(action); it != ids_.constEnd() && actionOf(*it) == action)
        return *it;
    const int id = nextId_++;
    ids_.insert(action, id);
    actions_.insert(id, action);
    return id;
}

QAction* DBusMenu::actionOf(int id) const {
    // Null for an unknown id or a deleted action.
    return actions_.value(id).data();
}

QMenu* DBusMenu::menuOf(int id) const {
    if (id == 0)
        return menu_;
    const QAction* action = actionOf(id);
    return action ? action->menu() : nullptr;
}

QVariantMap DBusMenu::propertiesOf(int id, const QStringList& names) {
    QVariantMap properties;
    if (id == 0) {
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return filtered(properties, names);
    }
    const QAction* action = actionOf(id);
    // An unknown id gets an empty map, even when names were asked for.
    if (!action)
        return properties;
    if (action->isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        properties.insert(QStringLiteral("label"), labelOf(action->text()));
        if (action->menu())
            properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    properties.insert(QStringLiteral("enabled"), action->isEnabled());
    if (!action->isVisible())
        properties.insert(QStringLiteral("visible"), false);
    if (action->isCheckable()) {
        const QActionGroup* group = action->actionGroup();
        properties.insert(QStringLiteral("toggle-type"), group && group->isExclusive()
                                                             ? QStringLiteral("radio")
                                                             : QStringLiteral("checkmark"));
        // Sent as 1 or 0, not as a bool.
        properties.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
    }
    return filtered(properties, names);
}

DBusMenuLayoutItem DBusMenu::layoutOf(int id, int depth, const QStringList& names) {
    DBusMenuLayoutItem item{id, propertiesOf(id, names), {}};
    const QMenu* menu = menuOf(id);
    if (!menu || depth == 0)
        return item;
    for (QAction* action : menu->actions())
        item.children.append(layoutOf(idOf(action), depth < 0 ? kAllLevels : depth - 1, names));
    return item;
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                         DBusMenuLayoutItem& layout) {
    if (parentId != 0 && !actionOf(parentId)) {
        // The error reply takes the place of the return value; `layout` is left untouched.
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("no menu item %1").arg(parentId));
        return revision_;
    }
    layout = layoutOf(parentId, recursionDepth, propertyNames);
    return revision_;
}

QList<DBusMenuItemProperties> DBusMenu::GetGroupProperties(const QList<int>& ids,
                                                           const QStringList& propertyNames) {
    QList<DBusMenuItemProperties> list;
    // Unknown ids are dropped without an error.
    for (const int id : ids)
        if (id == 0 || actionOf(id))
            list.append({id, propertiesOf(id, propertyNames)});
    return list;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString& name) {
    const QVariantMap properties = propertiesOf(id, {name});
    // Also missing when the id is unknown, or when the item lacks the property (no "visible" while
    // visible, no "toggle-type" unless checkable).
    if (!properties.contains(name)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("menu item %1 has no property %2").arg(id).arg(name));
        return QDBusVariant(QVariant(0));
    }
    return QDBusVariant(properties.value(name));
}

bool DBusMenu::handleEvent(int id, const QString& eventId) {
    QAction* action = actionOf(id);
    // Only an unknown nonzero id fails; the root accepts events.
    if (id != 0 && !action)
        return false;
    // Other events, submenu items and disabled items are acknowledged but do nothing.
    if (eventId != QLatin1String("clicked") || !action || action->menu() || !action->isEnabled())
        return true;
    // After the reply: what the item does (ending the program, say) may take this object off
    // the bus.
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    return true;
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (!handleEvent(id, eventId) && calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no menu item %1").arg(id));
}

QList<int> DBusMenu::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> idErrors;
    for (const DBusMenuEvent& event : events)
        if (!handleEvent(event.id, event.eventId))
            idErrors.append(event.id);
    return idErrors;
}

bool DBusMenu::AboutToShow(int id) {
    return aboutToShow(id);
}

QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    idErrors.clear();
    QList<int> updates;
    for (const int id : ids) {
        // Unknown ids are reported; the remaining ids go through aboutToShow, and only the root
        // can report an update.
        if (id != 0 && !actionOf(id))
            idErrors.append(id);
        else if (aboutToShow(id))
            updates.append(id);
    }
    return updates;
}

bool DBusMenu::aboutToShow(int id) {
    // The menu is told it is about to show, as when we open it ourselves: what it fills in
    // then (the mice plugged in now) reaches the host too. The layout a host holds is
    // otherwise always the current one.
    if (id != 0 || !menu_)
        return false;
    emit menu_->aboutToShow();
    // Handlers of aboutToShow that change the menu start changed_ through the event filter, so a
    // pending timer means the host should fetch the layout again. A change not yet announced
    // counts too.
    return changed_.isActive();
}

} // namespace zantor::ui
