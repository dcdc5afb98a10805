#pragma once

#include "cli/commands.h"
#include "support/temp_home.h"
#include "tools/data/shipped_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace zantor::cli::test {

// A fresh home with the shipped files and the skin's layouts, and zantorctl run on it.
class CliHome : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tools::writeShippedData(home.path()));
        std::filesystem::copy(std::string(ZANTOR_SOURCE_DIR) + "/resources/skins",
                              home.file("skins"),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::skip_existing);
    }

    int run(Arguments args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--home", home.path()});
        return runZantorctl(args, out, err);
    }
    // Configuration n in the file's own numbers.
    nlohmann::json shown(int n) {
        EXPECT_EQ(run({"show", std::to_string(n), "--json", "--raw"}), kExitOk) << err.str();
        return nlohmann::json::parse(out.str());
    }
    // Configuration n in the words of set.
    nlohmann::json said(int n) {
        EXPECT_EQ(run({"show", std::to_string(n), "--json"}), kExitOk) << err.str();
        return nlohmann::json::parse(out.str());
    }
    std::string configFile() {
        return zantor::test::readFile(home.file("skins/config/config.ini"));
    }

    zantor::test::TempDir home;
    std::ostringstream out, err;
};

} // namespace zantor::cli::test
