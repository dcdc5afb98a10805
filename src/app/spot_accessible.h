#pragma once

#include "app/page_spots.h"
#include "skin/spot_changes.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAccessibleValueInterface>
#include <QPointer>

#include <optional>

namespace zantor::app {

class CKOV_GMouseDlg;

using skin::SpotKey;

// One hot spot of the window's page, found by what it is (SpotKey), not by where it is in the
// page: an object stays the same spot, with one role and name, for its whole life.
class SpotAccessible final : public QAccessibleInterface,
                             public QAccessibleActionInterface,
                             public QAccessibleValueInterface {
public:
    SpotAccessible(CKOV_GMouseDlg* window, SpotKey key);

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // Where the spot is in the page now, and what it is now; -1 and nullopt once it left.
    int index() const;
    std::optional<PageSpot> current() const;

    QPointer<CKOV_GMouseDlg> window_;
    SpotKey key_;
};

} // namespace zantor::app
