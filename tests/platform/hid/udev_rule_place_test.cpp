#include "platform/hid/open_error.h"
#include "platform/hid/udev_rule_place.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zantor::hid {
namespace {

// An installed rule is named where udev reads it; an install into another prefix names its
// own copy to be moved to /etc; a build names only the file.
TEST(UdevRulePlace, TheHintNamesTheRuleWhereThisInstallHasIt) {
    struct Case {
        const char* name;
        std::vector<const char*> rules; // relative to the test folder
        const char* expectedStart;      // after the folder, if any
        const char* expectedPath;       // relative to the test folder; "" for none
    };
    // clang-format off
    const Case cases[] = {
        {"a package: in udev's library folder", {"usr/lib/udev/rules.d", "prefix/lib/udev/rules.d"},
         "this user may not use the mouse although the udev rule ", "usr/lib/udev/rules.d"},
        {"the administrator's copy wins", {"etc/udev/rules.d", "usr/lib/udev/rules.d"},
         "this user may not use the mouse although the udev rule ", "etc/udev/rules.d"},
        {"a per-user install: its own copy", {"prefix/lib/udev/rules.d"},
         "this user may not use the mouse: copy the udev rule ", "prefix/lib/udev/rules.d"},
        {"a build run in place", {},
         "this user may not use the mouse: install the udev rule 70-zantor.rules into "
         "/etc/udev/rules.d, then run", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        for (const char* folder : c.rules) {
            std::filesystem::create_directories(root.file(folder));
            test::writeFile(root.file(folder) + "/70-zantor.rules", "# rule\n");
        }
        const UdevRulePlace place =
            UdevRulePlace::find({root.file("etc/udev/rules.d"), root.file("usr/lib/udev/rules.d")},
                                root.file("prefix/bin/zantorctl"));
        const std::string hint = permissionHint(place);
        const std::string expected =
            std::string(c.expectedStart) +
            (*c.expectedPath ? root.file(c.expectedPath) + "/70-zantor.rules" : "");
        EXPECT_EQ(hint.substr(0, expected.size()), expected) << hint;
        EXPECT_NE(hint.find("udevadm control --reload"), std::string::npos) << hint;
        if (!place.shipped.empty() && place.active.empty()) {
            EXPECT_NE(hint.find(" into /etc/udev/rules.d, then"), std::string::npos) << hint;
        }
    }
}

} // namespace
} // namespace zantor::hid
