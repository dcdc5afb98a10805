#pragma once
// The main window as a benchmark runs it: on a fresh home with the shipped files and the
// simulated mouse, every dialog answered with "cancel".
#include "app/app_context.h"
#include "app/gmouse_dlg.h"
#include "support/bench_home.h"
#include "support/no_dialogs.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace zantor::bench {

class BenchWindow {
public:
    // `name` names the home folder in the temporary folder.
    explicit BenchWindow(const std::string& name) {
        home_ = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (!::mkdtemp(home_.data()))
            std::abort();
        copyShippedFiles(ZANTOR_RESOURCES_DIR, home_);
        context_ = std::make_unique<app::AppContext>(
            AppPaths{home_}, std::make_unique<CollectedMessages>(), std::make_unique<NoDialogs>());
        context_->openDevice({.simulate = true, .printed = &printed_});
        window_ = std::make_unique<app::CKOV_GMouseDlg>(
            *context_, app::CKOV_GMouseDlg::Options{.takeHostButtonsLock = false});
    }
    ~BenchWindow() {
        window_->ExitProgram();
        window_->stopWorkers();
        window_.reset();
        context_.reset();
        std::filesystem::remove_all(home_);
    }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    // The start-up sequence; false when the window did not come up.
    bool start() { return window_->initialise(); }
    app::AppContext& context() { return *context_; }
    app::CKOV_GMouseDlg& window() { return *window_; }

private:
    std::string home_;
    std::ostringstream printed_;
    std::unique_ptr<app::AppContext> context_;
    std::unique_ptr<app::CKOV_GMouseDlg> window_;
};

} // namespace zantor::bench
