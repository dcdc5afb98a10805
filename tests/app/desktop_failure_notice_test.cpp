// A push that leaves a desktop setting unset is told to the user as a desktop notification, not
// only on standard error: once for each run of pushes that fail alike.
#include "app_fixture.h"

#include "config/main_hot_spots.h"
#include "platform/desktop/settings/gnome_settings.h"
#include "support/fake_programs.h"
#include "support/private_bus.h"
#include "support/stand_in_service.h"

#include <QTest>

#include <dbus/dbus.h>

#include <mutex>
#include <string>
#include <vector>

namespace zantor::app::test {
namespace {

// A notification server of the test's own: what it was asked to show, summary and body.
class NoticeServer {
public:
    explicit NoticeServer(const std::string& address)
        : service_(address, "org.freedesktop.Notifications",
                   [this](DBusMessage* message) { return answer(message); }) {}

    std::vector<std::pair<std::string, std::string>> notices() const {
        std::lock_guard lock(mutex_);
        return notices_;
    }

private:
    DBusMessage* answer(DBusMessage* message) {
        if (!dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify"))
            return nullptr;
        const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        dbus_uint32_t replaces = 0;
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &app, DBUS_TYPE_UINT32,
                                  &replaces, DBUS_TYPE_STRING, &icon, DBUS_TYPE_STRING, &summary,
                                  DBUS_TYPE_STRING, &body, DBUS_TYPE_INVALID)) {
            std::lock_guard lock(mutex_);
            notices_.emplace_back(summary, body);
        }
        DBusMessage* reply = dbus_message_new_method_return(message);
        const dbus_uint32_t id = 7;
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        return reply;
    }

    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> notices_;
    zantor::test::StandInService service_; // last: its thread answers into the members above
};

class DesktopFailureWindow : public WindowTest {};

TEST_F(DesktopFailureWindow, AnUnsetSettingIsToldOnceForEachRunOfPushesThatFailAlike) {
    const zantor::test::PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    const NoticeServer server(bus.address());
    // GNOME's gsettings, ending with the status the test writes (0: it answers the speed).
    zantor::test::FakePrograms programs;
    const std::string status = programs.file("status");
    programs.add("gsettings", "s=$(cat '" + status + "')\n[ \"$s\" = 0 ] && echo 0.0\nexit $s");
    ASSERT_TRUE(start());
    context().desktop = std::make_unique<GnomeSettings>(programs.file("desktop.ini"));
    const std::string heading(kDesktopSettingsNotSet.of(context().settings.language));

    struct Push {
        const char* exitStatus;
        const char* told; // the line of the notice this push gives, or none
    } pushes[] = {
        {"3", "pointer speed not set: gsettings failed with exit status 3"},
        {"3", nullptr}, // the same failure again
        {"4", "pointer speed not set: gsettings failed with exit status 4"},
        {"0", nullptr}, // set: the run of failures ends
        {"4", "pointer speed not set: gsettings failed with exit status 4"},
    };
    std::vector<std::pair<std::string, std::string>> told;
    for (const Push& push : pushes) {
        SCOPED_TRACE(std::string("gsettings ends with ") + push.exitStatus);
        zantor::test::writeFile(status, push.exitStatus);
        click(centreOfMain(main_spots::kApply)); // the push, done and shown
        if (!push.told)
            continue;
        // A notice a push should not have given would come before this one.
        told.emplace_back("ZANTOR", heading + "\n" + push.told);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.notices().size() >= told.size(); }, 10000))
            << "not told";
        EXPECT_EQ(server.notices().back(), told.back());
    }
    EXPECT_EQ(server.notices(), told);
}

} // namespace
} // namespace zantor::app::test
