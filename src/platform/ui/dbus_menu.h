#pragma once

#include "platform/ui/dbus_menu_types.h"

#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QAction;
class QMenu;

namespace zantor::ui {

// A menu of ours on the session bus as com.canonical.dbusmenu, for a tray host to draw at its
// icon: the items' texts, their enabled and checked state and their submenus, in the menu's
// current language. A host's click triggers the item's action, as a choice in the menu itself
// does, once the bus call has returned. Changes to the menu reach the host as a new layout.
class DBusMenu final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    static const QString kObjectPath;

    explicit DBusMenu(QObject* parent = nullptr);

    // The menu shown to hosts; null for none. A new menu (the language switched) replaces the
    // whole layout.
    void setMenu(QMenu* menu);
    QMenu* menu() const { return menu_; }

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // The label a host shows for a text of ours: "&" marks a mnemonic here and "_" there, and
    // the blanks a text ends with only widen our own drawing.
    static QString labelOf(const QString& text);

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   zantor::ui::DBusMenuLayoutItem& layout);
    QList<zantor::ui::DBusMenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                                 const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<zantor::ui::DBusMenuEvent>& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void
    ItemsPropertiesUpdated(const QList<zantor::ui::DBusMenuItemProperties>& updatedProps,
                           const QList<zantor::ui::DBusMenuItemRemovedProperties>& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Before a host shows the root menu: whether the layout changed for it.
    bool aboutToShow(int id);
    int idOf(QAction* action);
    QAction* actionOf(int id) const;
    // The menu an id opens: the root (0) or an item's submenu; null for none.
    QMenu* menuOf(int id) const;
    QVariantMap propertiesOf(int id, const QStringList& names);
    DBusMenuLayoutItem layoutOf(int id, int depth, const QStringList& names);
    // Whether the event was for an item we have; a click on one triggers it.
    bool handleEvent(int id, const QString& eventId);
    void watch(QMenu* menu);
    void layoutChanged();

    QPointer<QMenu> menu_;
    QHash<QAction*, int> ids_;
    QHash<int, QPointer<QAction>> actions_;
    int nextId_ = 1;
    uint revision_ = 1;
    QTimer changed_; // changes in one turn of the event loop make one new layout
};

} // namespace zantor::ui
