// Draws the program's icon at every hicolor size: make_icon DIR writes
// DIR/<size>x<size>/apps/zantor.png.
#include "app/app_icon.h"
#include "platform/exit_status.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// Exits with the usage status unless exactly one folder is named.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return zantor::kExitUsage;
    }
    // Set before QGuiApplication is built, so the icon paints without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const int size : zantor::app::kIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(argv[1]).arg(size);
        const QString file = folder + "/zantor.png";
        // mkpath also succeeds when the folder exists; the first size that cannot be written ends
        // the run with an error, leaving earlier sizes on disk.
        if (!QDir().mkpath(folder) || !zantor::app::drawAppIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return zantor::kExitError;
        }
    }
    return zantor::kExitOk;
}
