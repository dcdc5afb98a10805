/*
 * Shows the failures of a desktop-settings push as a session notification, only when the push has
 * a failure that the push before it did not have.
 */
#include "app/desktop_failure_notice.h"

#include "app/ui_texts.h"

#include <algorithm>

namespace zantor::app {

void DesktopFailureNotice::pushed(const std::vector<std::string>& failures, int language) {
    // An empty list is never news, but it still replaces previous_, so a later failure is told
    // again.
    const bool news = std::any_of(failures.begin(), failures.end(), [&](const std::string& line) {
        return std::find(previous_.begin(), previous_.end(), line) == previous_.end();
    });
    previous_ = failures;
    if (!news)
        return;
    std::string body(kDesktopSettingsNotSet.of(language));
    for (const std::string& line : failures)
        body += "\n" + line;
    if (!notifier_)
        notifier_ = makeSessionNotifier(appName_);
    notifier_->show({std::string(kWindowTitle), body, {}});
}

} // namespace zantor::app
