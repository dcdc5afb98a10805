// What assistive technology is told of the main window: each hot spot one object for its life,
// the events of a page change, a toggle and a value, the slider's value, and the names.
#include "app_fixture.h"

#include "app/macro_editor_controls.h"
#include "app/page_accessible.h"
#include "app/page_spots.h"
#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/main_hot_spots.h"
#include "config/mouse_config.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QTest>

#include <map>

namespace zantor::app::test {
namespace {

namespace ms = main_spots;
namespace as = advanced_spots;
namespace cs = colour_spots;

// One event as assistive technology gets it.
struct Told {
    // The name and role are copied when the event is told, so a record stays readable after its
    // object is gone; checkedChanged and value are filled only for the two event types that carry
    // them.
    QAccessible::Event type;
    QString name;
    QAccessible::Role role;
    bool checkedChanged = false;
    QVariant value;
};

// Points at the running test's told_ between SetUp and TearDown, and is null otherwise. collect is
// a free function with no captures, so this pointer is how it reaches the fixture.
std::vector<Told>* toldSink = nullptr;

// Drops an event when no test is collecting or the event has no interface. Otherwise it records
// type, name and role, plus the checked bit of a StateChanged or the new value of a ValueChanged.
// Each static_cast is chosen by the event's own type, so it only reads the matching Qt event
// class.
void collect(QAccessibleEvent& event) {
    QAccessibleInterface* iface = event.accessibleInterface();
    if (!toldSink || !iface)
        return;
    Told told{event.type(), iface->text(QAccessible::Name), iface->role()};
    if (event.type() == QAccessible::StateChanged)
        told.checkedChanged =
            static_cast<QAccessibleStateChangeEvent&>(event).changedStates().checked;
    if (event.type() == QAccessible::ValueChanged)
        told.value = static_cast<QAccessibleValueChangeEvent&>(event).value();
    toldSink->push_back(told);
}

class WindowAccessible : public WindowTest {
protected:
    // The sink is set before the listener, so collect never writes into a stale vector. The window
    // is activated and focused before follow() is called, and told_ is cleared last, so each test
    // sees only the events its own steps cause.
    void SetUp() override {
        toldSink = &told_;
        PageAccessible::setListener(collect);
        ASSERT_TRUE(start());
        window().activateWindow();
        window().setFocus(Qt::ActiveWindowFocusReason);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        PageAccessible::follow(&window()); // where telling starts
        told_.clear();
    }
    // The listener is removed before the sink is cleared and before the window goes away, so
    // events raised while the window is torn down are not collected.
    void TearDown() override {
        PageAccessible::setListener({});
        toldSink = nullptr;
        WindowTest::TearDown();
    }
    QAccessibleInterface* root() { return QAccessible::queryAccessibleInterface(&window()); }
    // The window's children now: name to interface.
    std::map<QString, QAccessibleInterface*> children() {
        std::map<QString, QAccessibleInterface*> out;
        for (int i = 0; i < root()->childCount(); ++i)
            if (QAccessibleInterface* child = root()->child(i))
                out[child->text(QAccessible::Name)] = child;
        return out;
    }
    // Searches the current page's spots linearly by their name, which is the same text as the
    // accessible name. It returns -1 when no spot matches, so callers assert on the index before
    // using it where that matters.
    int spotIndex(const QString& name) {
        const auto spots = window().spots();
        for (std::size_t i = 0; i < spots.size(); ++i)
            if (qs(spots[i].name) == name)
                return int(i);
        return -1;
    }
    // Sends the key to the window itself, not to whichever widget has the focus.
    void key(int k) { QTest::keyClick(&window(), Qt::Key(k)); }
    // Looks at every event collected since the last clear of told_, not only the most recent one.
    bool toldOf(QAccessible::Event type, const QString& name) {
        return std::any_of(told_.begin(), told_.end(),
                           [&](const Told& t) { return t.type == type && t.name == name; });
    }
    // The caption of a main-layout entry in the current language, which is also the accessible
    // name of the spot that shows it.
    QString caption(int entry) {
        return qs(context().layout.mainButtons[std::size_t(entry)].caption);
    }

    std::vector<Told> told_;
};

// Index 5 is a button slot on the main page and something else on the lighting page: the old
// object must not be read as the new one, nor any object change its role or name.
TEST_F(WindowAccessible, APageChangeReplacesItsSpotsAndNoObjectChangesRoleOrName) {
    // Each child is remembered by its unique id rather than its interface pointer. After the page
    // change, accessibleInterface(id) gives null for a destroyed object, so only the objects that
    // survived are compared.
    struct Seen {
        QAccessible::Id id;
        QString name;
        QAccessible::Role role;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < root()->childCount(); ++i) {
        QAccessibleInterface* child = root()->child(i);
        seen.push_back(
            {QAccessible::uniqueId(child), child->text(QAccessible::Name), child->role()});
    }
    window().activateSpot(spotIndex(caption(ms::kColourTab)));
    ASSERT_EQ(window().pageState().page, Page::Colour);
    for (const Seen& s : seen)
        if (QAccessibleInterface* still = QAccessible::accessibleInterface(s.id)) {
            EXPECT_EQ(still->text(QAccessible::Name), s.name);
            EXPECT_EQ(still->role(), s.role) << s.name.toStdString();
        }
    // The button slots left with their page, the cycle colours came.
    EXPECT_TRUE(toldOf(QAccessible::ObjectDestroyed, "Left button"));
    EXPECT_FALSE(children().count("Left button"));
    // The caption of the colour entry picked by index 3 of kColourNames. It is asserted non-empty
    // first, because an empty name would match any nameless event.
    const QString blue =
        qs(context().layout.colorButtons[std::size_t(cs::kColourNames.at(3))].caption);
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_TRUE(toldOf(QAccessible::ObjectCreated, blue)) << blue.toStdString();
    EXPECT_EQ(children().at(blue)->role(), QAccessible::CheckBox);
    // The tabs stay, and say which page is shown.
    EXPECT_FALSE(toldOf(QAccessible::ObjectDestroyed, caption(ms::kColourTab)));
    // The colour tab survives the change and now reports itself as checked.
    EXPECT_TRUE(children().at(caption(ms::kColourTab))->state().checked);
}

// A save that succeeded says so on its button, to the eye and the ear, for a moment; one that
// failed does not (it says why in a message).
TEST_F(WindowAccessible, SaveSaysSavedOnItsButtonForAMoment) {
    // An index of -1 would make focusSpot aim at no spot, so the index is asserted first.
    const int save = spotIndex(caption(ms::kSave));
    ASSERT_GE(save, 0);
    window().focusSpot(save);
    // Cleared after the focus move, so only events caused by the key press are checked.
    told_.clear();
    key(Qt::Key_Space);
    // The save runs as work, and its result is only taken here. Only after that are the Saved
    // state and its description set.
    window().finishWork();
    EXPECT_EQ(window().pageState().saved, PageState::Saved::Frame);
    EXPECT_EQ(children().at(caption(ms::kSave))->text(QAccessible::Description), "Saved");
    EXPECT_TRUE(toldOf(QAccessible::DescriptionChanged, caption(ms::kSave)));
    // The "Saved" state lapses by itself. The test waits up to 5 s for it and then expects the
    // description to be empty again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window().pageState().saved == PageState::Saved::None; }, 5000));
    EXPECT_EQ(children().at(caption(ms::kSave))->text(QAccessible::Description), "");
}

TEST_F(WindowAccessible, AToggleByKeyOrActionTellsItsNewState) {
    // All levels are enabled and level 1 is selected behind the window's back, so follow() is
    // called again and the events this causes are cleared.
    config().dpiEnabled.fill(true);
    config().selectDpiLevel(0);
    PageAccessible::follow(&window());
    told_.clear();
    window().focusSpot(spotIndex("DPI level 5 on"));
    key(Qt::Key_Space);
    // Index 4 is level 5. Space on a checked box turns it off.
    EXPECT_FALSE(config().dpiEnabled[4]);
    // Takes the first StateChanged event whose checked bit changed. That event must name the box
    // that was toggled.
    const auto changed = std::find_if(told_.begin(), told_.end(), [](const Told& t) {
        return t.type == QAccessible::StateChanged && t.checkedChanged;
    });
    ASSERT_NE(changed, told_.end());
    EXPECT_EQ(changed->name, "DPI level 5 on");
    EXPECT_FALSE(children().at("DPI level 5 on")->state().checked);
    // Choosing a level by its action unchecks one radio button and checks the other.
    told_.clear();
    children()
        .at("DPI level 3")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    // Carried out once the call has returned.
    const auto checkedEvents = [&] {
        int n = 0;
        for (const Told& t : told_)
            n += t.type == QAccessible::StateChanged && t.checkedChanged &&
                 (t.name == "DPI level 1" || t.name == "DPI level 3");
        return n;
    };
    // The action runs after doAction returns, so the test waits for the events. It then checks for
    // exactly two, one uncheck and one check, with no repeats.
    EXPECT_TRUE(QTest::qWaitFor([&] { return checkedEvents() >= 2; }));
    EXPECT_EQ(checkedEvents(), 2);
}

TEST_F(WindowAccessible, TheSliderStepsByKeyAndValueAndSpaceLeavesIt) {
    window().activateSpot(spotIndex(caption(ms::kAdvancedTab)));
    // fireTime is set after the page is shown, and follow() is called again so the slider's value
    // is known before steps are told.
    config().fireTime = 50;
    PageAccessible::follow(&window());
    told_.clear();
    const auto spots = window().spots();
    // If there were several sliders this would keep the last one. The test only needs one.
    int slider = -1;
    for (std::size_t i = 0; i < spots.size(); ++i)
        if (spots[i].role == SpotRole::Slider)
            slider = int(i);
    ASSERT_GE(slider, 0);
    window().focusSpot(slider);
    struct Step {
        int key;
        int fireTime;
    } const steps[] = {
        {Qt::Key_Right, 51},    {Qt::Key_Up, 52},    {Qt::Key_Left, 51},   {Qt::Key_PageUp, 61},
        {Qt::Key_PageDown, 51}, {Qt::Key_Space, 51}, {Qt::Key_Return, 51}, {Qt::Key_End, 300},
        {Qt::Key_PageUp, 300},  {Qt::Key_Home, 0},   {Qt::Key_Down, 0},
    };
    // Starting from 50: Right and Up add 1 each (51, 52), Left takes 1 (51), PageUp adds 10 (61),
    // PageDown takes 10 (51). Space and Return change nothing. End jumps to the maximum of 300,
    // and PageUp at 300 stays there. Home jumps to 0, and Down at 0 stays at 0.
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(config().fireTime, s.fireTime) << "key " << s.key;
    }
    EXPECT_EQ(window().focusedSpot(), slider) << "the arrows stay on the slider";
    QAccessibleInterface* iface = root()->child(slider);
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 300);
    value->setCurrentValue(120);
    EXPECT_EQ(config().fireTime, 120);
    EXPECT_EQ(value->currentValue().toInt(), 120);
    // A value above the maximum is clamped: 1000 becomes 300.
    value->setCurrentValue(1000);
    EXPECT_EQ(config().fireTime, 300);
    // The slider offers no press action, in line with Space leaving it unchanged.
    EXPECT_FALSE(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    // Searched from the end, so this is the last ValueChanged event. It must report the clamped
    // 300, not the 1000 that was asked for.
    const auto last = std::find_if(told_.rbegin(), told_.rend(), [](const Told& t) {
        return t.type == QAccessible::ValueChanged;
    });
    ASSERT_NE(last, told_.rend());
    EXPECT_EQ(last->value.toInt(), 300);
}

TEST_F(WindowAccessible, TheEditorsControlsAreNamedAndOnlyInTheTreeOnTheirPage) {
    // Only children that have a widget behind them are listed. Hot spots have no object, so they
    // are left out. The order of the names is checked as well.
    const auto controlsIn = [&] {
        std::vector<QString> names;
        for (int i = 0; i < root()->childCount(); ++i)
            if (QAccessibleInterface* child = root()->child(i); child && child->object())
                names.push_back(child->text(QAccessible::Name));
        return names;
    };
    window().activateSpot(spotIndex(caption(ms::kAdvancedTab)));
    EXPECT_EQ(controlsIn(), (std::vector<QString>{"Number of repeats", "New macro name", "Macros",
                                                  "Events of the macro"}));
    EXPECT_TRUE(toldOf(QAccessible::ObjectCreated, "Macros"));
    // Back on the main page the editor widgets leave the tree, and their destruction is told.
    window().activateSpot(spotIndex(caption(ms::kMainTab)));
    EXPECT_TRUE(controlsIn().empty());
    EXPECT_TRUE(toldOf(QAccessible::ObjectDestroyed, "Macros"));
    // Language 0 is Korean. Coming back to the advanced page, the same four controls carry their
    // Korean names, in the same order.
    window().activateSpot(spotIndex(caption(ms::kLanguageButtons.at(0))));
    ASSERT_EQ(context().settings.language, 0);
    window().activateSpot(spotIndex(caption(ms::kAdvancedTab)));
    EXPECT_EQ(controlsIn(), (std::vector<QString>{"반복할 횟수", "새 매크로 이름", "매크로 목록",
                                                  "매크로 이벤트 목록"}));
}

// Every control of every page has a name, in both languages.
TEST_F(WindowAccessible, EveryControlIsNamedInBothLanguages) {
    // English (1) comes first, then Korean (0). Every tab is shown in each language, and a name
    // made only of spaces also counts as missing.
    for (const int language : {1, 0}) {
        window().activateSpot(spotIndex(caption(ms::kLanguageButtons.at(language))));
        ASSERT_EQ(context().settings.language, language);
        for (const int tab : {ms::kMainTab, ms::kAdvancedTab, ms::kColourTab}) {
            window().activateSpot(spotIndex(caption(tab)));
            for (int i = 0; i < root()->childCount(); ++i) {
                QAccessibleInterface* child = root()->child(i);
                ASSERT_NE(child, nullptr);
                EXPECT_FALSE(child->text(QAccessible::Name).trimmed().isEmpty())
                    << "language " << language << " tab " << tab << " child " << i;
            }
        }
    }
}

TEST_F(WindowAccessible, TheLightingSpeedsFollowTheArrows) {
    // Set before the colour page is shown, so the speed spots react.
    config().ledType = 0; // a mode with speeds
    window().activateSpot(spotIndex(caption(ms::kColourTab)));
    const auto spots = window().spots();
    int first = -1;
    // The first spot of the colour layout whose entry is one of the LED speeds. The loop stops at
    // the first match.
    for (std::size_t i = 0; i < spots.size(); ++i)
        if (spots[i].layout == SpotLayout::Colour && cs::kLedSpeeds.contains(spots[i].entry)) {
            first = int(i);
            break;
        }
    ASSERT_GE(first, 0);
    window().focusSpot(first);
    int x = spots[std::size_t(first)].rect.left;
    // kLedSpeeds.count - 1 presses of Right walk across the remaining speeds. Each press must land
    // further to the right than the one before it.
    for (int i = 1; i < cs::kLedSpeeds.count; ++i) {
        key(Qt::Key_Right);
        const int now = window().spots()[std::size_t(window().focusedSpot())].rect.left;
        EXPECT_GT(now, x) << "Right goes right";
        x = now;
    }
    // One Left press from the last speed must land to the left of it.
    key(Qt::Key_Left);
    EXPECT_LT(window().spots()[std::size_t(window().focusedSpot())].rect.left, x);
}

} // namespace
} // namespace zantor::app::test
