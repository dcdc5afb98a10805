// zantor: the window program of the ZANTOR mouse.
#include "app/app_look.h"
#include "app/app_options.h"
#include "app/gmouse_app.h"
#include "app/qt_message_filter.h"
#include "app/render_page.h"
#include "app/ui_texts.h"
#include "platform/desktop/bus/session_bus_probe.h"
#include "platform/ui/window_activation.h"

#include <QApplication>

#include <cstdio>
#include <string>

using namespace zantor::app;

int main(int argc, char** argv) {
    // Arguments are checked before Qt starts, so --help and mistakes need no display.
    const auto options = parseAppOptions(ownArguments(argc, argv));
    if (!options) {
        std::string message = options.error().message;
        if (message.ends_with('.'))
            message.pop_back();
        std::fprintf(stderr, "zantor: %s (see zantor --help)\n", message.c_str());
        return zantor::kExitUsage;
    }
    if (options->help) {
        std::fputs(kUsage.data(), stdout);
        return zantor::kExitOk;
    }
    if (options->version) {
        std::puts("zantor " ZANTOR_VERSION);
        return zantor::kExitOk;
    }
    // Rendering needs no screen: unless told otherwise, it paints on the offscreen platform.
    if (options->render && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The toolkit's own session-bus connections (accessibility, the tray) would wait on a bus that
    // accepts and never answers without a limit, before the window even shows.
    zantor::keepFromHungSessionBus("zantor");
    // Before the toolkit starts, which takes the X11 startup id out of the environment.
    const QString activationToken = zantor::ui::startupActivationToken();
    installQtMessageFilter();
    QApplication app(argc, argv);
    releaseHeldQtMessages();
    QApplication::setApplicationName("zantor");
    QApplication::setApplicationDisplayName(qs(kWindowTitle));
    QApplication::setDesktopFileName("zantor");
    // The window lives on in the tray: closing a message box while it is hidden must not end
    // the program.
    QApplication::setQuitOnLastWindowClosed(false);
    applySkinLook(app);

    if (options->render)
        return renderPageToFile(*options);
    return CKOV_GMouseApp(*options, activationToken).InitInstance();
}
