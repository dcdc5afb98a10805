// zantorctl doctor on umockdev's fake device tree: the mouse whose node the user may not open,
// then the same mouse once udev gave access. Runs under umockdev-wrapper.
#include "cli/commands.h"
#include "platform/files/private_folder.h"
#include "platform/hid/open_error.h"
#include "platform/hid/udev_rule_place.h"
#include "platform/hid/umockdev_fixture.h"
#include "support/doctor_lines.h"
#include "support/temp_home.h"
#include "tools/data/shipped_data.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

namespace zantor::test {
namespace {

TEST_F(HidrawUmockdevTest, DoctorNamesTheNodeTheUserMayNotOpenAndWhatGivesAccess) {
    addBootInterface(1, 1);
    addVendorInterface(1, 2);
    // The vendor node belongs to root alone, as before the udev rule is applied.
    const std::string node = nodeFile(3);
    ASSERT_EQ(::chmod(node.c_str(), 0), 0);
    TempDir home;
    ASSERT_TRUE(tools::writeShippedData(home.path()));
    makePrivate(home.path());
    const hid::UdevRulePlace rule = hid::UdevRulePlace::ofThisProgram();

    std::ostringstream out, err;
    {
        WithoutFileOverride asAUser;
        EXPECT_EQ(cli::runZantorctl({"--home", home.path(), "doctor"}, out, err), kExitError)
            << out.str() << err.str();
    }
    const std::string closed = "FAIL  mouse: /dev/hidraw3: cannot open /dev/hidraw3: Permission "
                               "denied";
    if (rule.active.empty()) {
        // No rule where udev reads one (a build tree): the rule's line says what to install.
        EXPECT_EQ(doctorLineOf(out.str(), "mouse"), closed + " (no udev rule gives access)");
        EXPECT_TRUE(doctorLineOf(out.str(), "udev rule")
                        .starts_with("FAIL  udev rule: no 70-zantor.rules in a folder udev "
                                     "reads: only root may use the mouse"))
            << out.str();
    } else {
        EXPECT_EQ(doctorLineOf(out.str(), "mouse"),
                  closed + " although " + rule.active +
                      " is installed: udev has not applied it, or this user is not logged in at "
                      "this computer\n      mend: sudo sh -c '" +
                      hid::kApplyUdevRules + "'");
    }

    // What the rule gives the user.
    ASSERT_EQ(::chmod(node.c_str(), 0666), 0);
    out.str("");
    {
        WithoutFileOverride asAUser;
        cli::runZantorctl({"--home", home.path(), "doctor"}, out, err);
    }
    EXPECT_EQ(doctorLineOf(out.str(), "mouse"), "ok    mouse: /dev/hidraw3 found; it opens")
        << out.str();
    if (rule.active.empty()) {
        EXPECT_EQ(doctorLineOf(out.str(), "udev rule"),
                  "ok    udev rule: 70-zantor.rules is not installed, yet the mouse opens "
                  "(another rule, or root)");
    }
}

} // namespace
} // namespace zantor::test
