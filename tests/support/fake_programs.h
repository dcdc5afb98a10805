#pragma once

// Stand-ins for a desktop's programs on PATH, and environment variables set for one test.
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace zantor::test {

// Sets an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Stand-ins for a desktop's programs in a folder of their own, each logging its arguments.
class FakePrograms {
public:
    FakePrograms() : path_("PATH", dir_.file("bin") + ":/usr/bin:/bin") {}
    // A program that logs "name args" and then runs `body` (shell).
    void add(const std::string& name, const std::string& body = "") {
        const std::string file = dir_.file("bin/" + name);
        writeFile(file,
                  "#!/bin/sh\necho \"" + name + " $*\" >> '" + log() + "'\n" + body + "\nexit 0\n");
        ASSERT_EQ(::chmod(file.c_str(), 0755), 0);
    }
    std::string log() const { return dir_.file("calls"); }
    std::string calls() const {
        return std::filesystem::exists(log()) ? readFile(log()) : std::string();
    }
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    TempDir dir_;
    ScopedEnv path_;
};

} // namespace zantor::test
