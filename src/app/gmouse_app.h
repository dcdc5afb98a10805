#pragma once

#include "app/app_options.h"

#include <QString>

namespace zantor::app {

// The application: one per user, it runs the main window until the window's exit sequence
// ends it.
class CKOV_GMouseApp {
public:
    // `activationToken`: this start's (ui::startupActivationToken), which a later start hands
    // to the running program.
    CKOV_GMouseApp(AppOptions options, QString activationToken)
        : options_(std::move(options)), activationToken_(std::move(activationToken)) {}

    // A later start asks the running program to show its window and returns 0 at once. The
    // first start runs the main window and returns its exit status once it has ended and its
    // threads have stopped. Needs a QApplication.
    int InitInstance();

private:
    AppOptions options_;
    QString activationToken_;
};

// The name the single-instance guard is known by.
inline constexpr const char* kInstanceName = "CKOV_GMouseApp";

} // namespace zantor::app
