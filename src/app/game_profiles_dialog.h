#pragma once

#include "session/auto_profile_rules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace zantor::app {

struct AppContext;

// The automatic profiles, in the skin's look that the application's palette gives every
// dialog: the rules in their order, a rule added for a running program or a name typed in, the
// selected rule removed, the configuration used when no rule matches, and the notification
// switch. Every change is saved at once; the process that carries the rules out reads the file
// again when it changes.
class GameProfilesDialog final : public QDialog {
    Q_OBJECT
public:
    GameProfilesDialog(AppContext& context, QWidget* parent = nullptr);

    // The parts, for tests.
    QListWidget* rules() const { return rules_; }
    QComboBox* program() const { return program_; }
    QSpinBox* config() const { return config_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QComboBox* fallback() const { return default_; }
    QCheckBox* notifications() const { return notifications_; }

    // The user's running programs by their full names (a Windows program's by its .exe), each
    // once: those with a window first.
    static QStringList runningPrograms();
    // In program()'s items: true for an installed game that runs now.
    static constexpr int kRunningGameRole = Qt::UserRole + 1;

private:
    // The installed games of every launcher by name (those that run marked, the launcher in
    // the tooltip), then the running programs.
    void offerPrograms();
    void addRule();
    void removeRule();
    void showRules();
    // Saves; says so when the file could not be written and shows what the file holds.
    void save();

    AppContext& ctx_;
    AutoProfiles autoProfiles_;
    QListWidget* rules_;
    QComboBox* program_;
    QSpinBox* config_;
    QPushButton* add_;
    QPushButton* remove_;
    QComboBox* default_;
    QCheckBox* notifications_;
};

} // namespace zantor::app
