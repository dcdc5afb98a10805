/*
 * Edits the automatic-profile rules. The program box offers installed games and then the user's
 * running programs. Add appends a rule for the picked or typed name with the spin box's profile,
 * and Remove drops the selected rule. The fallback box and the notification switch set their own
 * fields. autoProfiles_ is the copy that every widget edits, and every change goes through save.
 * save writes the file and redraws the list; after a failed write it tells the user and reloads
 * the file, so the widgets show what the file holds.
 */
#include "app/game_profiles_dialog.h"

#include "app/app_context.h"
#include "app/ui_texts.h"
#include "platform/desktop/focus/session_focus.h"
#include "platform/desktop/focus/x11_window_pids.h"
#include "platform/games/game_library_cache.h"
#include "platform/games/game_source.h"
#include "platform/log.h"
#include "platform/process/game_matcher.h"
#include "platform/process/process_scanner.h"
#include "platform/process/user_programs.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include <unistd.h>

#include <algorithm>

namespace zantor::app {
namespace {

constexpr UiText kTitle{"Game profiles", "게임 프로필"};
constexpr UiText kClose{"Close", "닫기"};
constexpr UiText kRulesCaption{"While the program runs or has the focus:",
                               "프로그램이 실행 중이거나 포커스가 있는 동안:"};
constexpr UiText kProgramCaption{"Program", "프로그램"};
constexpr UiText kConfigCaption{"Profile", "프로필"};
constexpr UiText kAdd{"Add", "추가"};
constexpr UiText kRemove{"Remove", "삭제"};
constexpr UiText kDefaultCaption{"When none runs:", "해당 없을 때:"};
constexpr UiText kPrevious{"the profile before", "이전 프로필"};
constexpr UiText kNotifications{"Notify DPI and profile changes", "DPI 및 프로필 변경 알림"};
constexpr UiText kRulesNotSaved{"The game profiles could not be saved.",
                                "게임 프로필을 저장하지 못했습니다."};
constexpr UiText kRuleText{"%1 → profile %2", "%1 → 프로필 %2"};
// %1: the launcher.
constexpr UiText kGameRuns{"%1 game, running now", "%1 게임, 실행 중"};
constexpr UiText kGame{"%1 game", "%1 게임"};

// Lists this real user's programs from /proc, and also passes in the pids that own X11 windows.
std::vector<UserProgram> programsRunning() {
    return userPrograms(::getuid(), x11WindowPids(), "/proc");
}

} // namespace

GameProfilesDialog::GameProfilesDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), ctx_(context), rules_(new QListWidget(this)), program_(new QComboBox(this)),
      config_(new QSpinBox(this)), add_(new QPushButton(this)), remove_(new QPushButton(this)),
      default_(new QComboBox(this)), notifications_(new QCheckBox(this)) {
    const int language = ctx_.settings.language;
    // The toolkit adds the application's name to the title.
    setWindowTitle(qs(kTitle.of(language)));
    setFont(ctx_.fonts.small.of(language));

    program_->setEditable(true);
    // Filling the box makes the first item current, so the text is cleared right after.
    offerPrograms();
    program_->setCurrentText({});
    // Profiles run from 1 to kAutoConfigCount.
    config_->setRange(1, kAutoConfigCount);
    add_->setText(qs(kAdd.of(language)));
    remove_->setText(qs(kRemove.of(language)));
    // The fallback box's index is defaultConfig as it stands: index 0 is the profile before, and
    // index n is profile n.
    default_->addItem(qs(kPrevious.of(language)));
    for (int n = 1; n <= kAutoConfigCount; ++n)
        default_->addItem(QString::number(n));
    notifications_->setText(qs(kNotifications.of(language)));

    // Each caption names the field after it, for Alt+letter and for screen readers.
    const auto caption = [this](const UiText& text, QWidget* buddy) {
        auto* label = new QLabel(qs(text.of(ctx_.settings.language)), this);
        label->setBuddy(buddy);
        return label;
    };
    rules_->setAccessibleName(qs(kRulesCaption.of(language)));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(qs(kClose.of(language)), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    // There are four columns: the list spans three with Remove at its top right, and the program
    // and profile fields share row 2 with Add under the profile.
    layout->addWidget(caption(kRulesCaption, rules_), 0, 0, 1, 4);
    layout->addWidget(rules_, 1, 0, 1, 3);
    layout->addWidget(remove_, 1, 3, Qt::AlignTop);
    layout->addWidget(caption(kProgramCaption, program_), 2, 0);
    layout->addWidget(program_, 2, 1);
    layout->addWidget(caption(kConfigCaption, config_), 2, 2);
    layout->addWidget(config_, 2, 3);
    layout->addWidget(add_, 3, 3);
    layout->addWidget(caption(kDefaultCaption, default_), 4, 0);
    layout->addWidget(default_, 4, 1);
    layout->addWidget(notifications_, 5, 0, 1, 4);
    // Where the desktop needs the user's step to follow the focus (GNOME's extension), or
    // nothing reports it (KWin's script missing or dropped), say so.
    if (const FocusFollowing focus = describeFocusFollowing(ctx_.kind, ctx_.paths.dataRoots());
        !focus.advice.empty()) {
        // When nothing reports the focus, the account of that comes first and the advice follows
        // on the next line.
        const std::string text =
            focus.how == kNoFocusSource ? focus.how + "\n" + focus.advice : focus.advice;
        auto* advice = new QLabel(QString::fromStdString(text), this);
        advice->setObjectName("focusAdvice");
        // The desktop's own words may be in it (the Shell's account of an extension's error).
        advice->setTextFormat(Qt::PlainText);
        advice->setWordWrap(true);
        // The advice is selectable so it can be copied.
        advice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(advice, 6, 0, 1, 4);
    }
    layout->addWidget(buttons, 7, 0, 1, 4);

    std::vector<std::string> problems;
    // Problems reading the file go only to the debug log, and what loadAutoProfiles returns is
    // shown all the same.
    autoProfiles_ = loadAutoProfiles(ctx_.profiles, ctx_.paths.autoProfileFile(), &problems);
    for (const std::string& problem : problems)
        logDebug("game profiles: %s", problem.c_str());
    // These are set before the handlers are connected, so loading fires no save.
    default_->setCurrentIndex(autoProfiles_.defaultConfig);
    notifications_->setChecked(autoProfiles_.notifications);
    showRules();

    connect(add_, &QPushButton::clicked, this, &GameProfilesDialog::addRule);
    connect(remove_, &QPushButton::clicked, this, &GameProfilesDialog::removeRule);
    connect(program_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // Add is on only for a trimmed name that a rule can hold; addRule makes the same check
        // again.
        add_->setEnabled(isValidProgramName(text.trimmed().toStdString()));
    });
    connect(rules_, &QListWidget::currentRowChanged, this,
            [this](int row) { remove_->setEnabled(row >= 0); });
    connect(default_, &QComboBox::currentIndexChanged, this, [this](int index) {
        autoProfiles_.defaultConfig = index;
        save();
    });
    connect(notifications_, &QCheckBox::toggled, this, [this](bool on) {
        autoProfiles_.notifications = on;
        save();
    });
    // Both buttons start off: the box is empty and no rule is selected yet.
    add_->setEnabled(false);
    remove_->setEnabled(false);
}

QStringList GameProfilesDialog::runningPrograms() {
    QStringList names;
    for (const UserProgram& program : programsRunning())
        names.append(QString::fromStdString(program.name));
    return names;
}

void GameProfilesDialog::offerPrograms() {
    const int language = ctx_.settings.language;
    const std::vector<UserProgram> programs = programsRunning();
    const GameLibrary library = readUserGameLibrary();
    for (const std::string& problem : library.problems)
        logDebug("game profiles: game library: %s", problem.c_str());
    // Running games come back as folded keys, so each game's key is folded the same way before it
    // is compared.
    const std::vector<std::string> running = runningGameKeys(library, scanProcesses(), userHome());
    // By name: a game of two launchers is offered once, and runs when either runs it.
    QStringList runningNames;
    for (const InstalledGame& game : library.games)
        if (std::find(running.begin(), running.end(), foldedName(gameKey(game))) != running.end())
            runningNames.append(QString::fromStdString(game.name));
    QStringList offered;
    for (const InstalledGame& game : library.games) {
        // A rule holds the name as it is: one that no rule can hold is not offered.
        const QString name = QString::fromStdString(game.name);
        // Names are compared without case: "Doom" from one launcher and "DOOM" from another give
        // one item, with the first launcher's tooltip.
        if (!isValidProgramName(game.name) || offered.contains(name, Qt::CaseInsensitive))
            continue;
        // An unknown source has no GameSource, so the tooltip shows the raw source string.
        const GameSource* source = gameSourceOf(game.source);
        const bool runs = runningNames.contains(name, Qt::CaseInsensitive);
        program_->addItem(name);
        const int item = program_->count() - 1;
        // Stores the running flag under kRunningGameRole, so it can be read back from the box's
        // items.
        program_->setItemData(item, runs, kRunningGameRole);
        program_->setItemData(
            item,
            qs((runs ? kGameRuns : kGame).of(language))
                .arg(QString::fromStdString(std::string(source ? source->name : game.source))),
            Qt::ToolTipRole);
        if (runs)
            program_->setItemIcon(item, style()->standardIcon(QStyle::SP_MediaPlay));
        offered.append(name);
    }
    // Running programs come after the games, skipping any name already offered.
    for (const UserProgram& program : programs)
        if (const QString name = QString::fromStdString(program.name);
            !offered.contains(name, Qt::CaseInsensitive))
            program_->addItem(name);
}

void GameProfilesDialog::addRule() {
    const std::string program = program_->currentText().trimmed().toStdString();
    if (!isValidProgramName(program))
        return;
    autoProfiles_.addRule(program, config_->value());
    save();
    // Clearing the text also turns Add off through the currentTextChanged handler.
    program_->setCurrentText({});
}

void GameProfilesDialog::removeRule() {
    const int row = rules_->currentRow();
    // currentRow() is -1 when nothing is selected, and the list has as many rows as rules.
    if (row < 0 || row >= int(autoProfiles_.rules.size()))
        return;
    // The rule is removed by its program name, not by its row.
    autoProfiles_.removeRule(autoProfiles_.rules[std::size_t(row)].program);
    save();
}

void GameProfilesDialog::showRules() {
    const int language = ctx_.settings.language;
    rules_->clear();
    // Both at once: a '%2' in a program name is no place for a second argument.
    for (const AutoProfileRule& rule : autoProfiles_.rules)
        rules_->addItem(
            qs(kRuleText.of(language))
                .arg(QString::fromStdString(rule.program), QString::number(rule.config)));
}

void GameProfilesDialog::save() {
    if (const Status saved =
            saveAutoProfiles(ctx_.profiles, ctx_.paths.autoProfileFile(), autoProfiles_);
        !saved) {
        ctx_.dialogs->message(this, qs(kRulesNotSaved.of(ctx_.settings.language)),
                              QString::fromStdString(saved.error().message));
        // After a failed write the file's own contents replace every unsaved change.
        autoProfiles_ = loadAutoProfiles(ctx_.profiles, ctx_.paths.autoProfileFile());
        // The signals are blocked so that setting the widgets back does not call save again.
        const QSignalBlocker blockDefault(default_), blockNotifications(notifications_);
        default_->setCurrentIndex(autoProfiles_.defaultConfig);
        notifications_->setChecked(autoProfiles_.notifications);
    }
    // The list is redrawn on success and on failure, so it matches autoProfiles_.
    showRules();
}

} // namespace zantor::app
