/*
 * Installs one process-wide Qt message handler that shares its state behind a single mutex. While
 * `holding` is set, it keeps non-debug messages in `held`, and a fatal message ends the program
 * with one stderr line. releaseHeldQtMessages clears `holding` and replays the kept messages to
 * the earlier handler, or to stderr. After that, a broken-connection warning runs the
 * onDisplayLost callback once.
 */
#include "app/qt_message_filter.h"

#include "platform/exit_status.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace zantor::app {
namespace {

struct Held {
    QtMsgType type;
    QByteArray category; // of the context, only the category is kept
    QString text;
};

std::mutex mutex;
QtMessageHandler previous = nullptr;
bool holding = true;
std::vector<Held> held;
std::function<void()> displayLost;

// What Qt says when the X server has gone; it calls exit(1) right after.
constexpr char kConnectionBroke[] = "The X11 connection broke";

// The lock is dropped before any call out, because a handler or callback that logs again would
// re-enter filter and lock this non-recursive mutex twice.
void filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::unique_lock lock(mutex);
    // If messages are held, the first held one is taken as the reason; if none are held, only the
    // first line of the fatal text is used.
    if (type == QtFatalMsg && holding) {
        // The first platform message says why (no display, say); Qt's own advice follows.
        const QString why = held.empty() ? text.section('\n', 0, 0) : held.front().text;
        const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                               qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        std::fprintf(stderr, "zantor: cannot open a window: %s (%szantorctl works without one)\n",
                     qPrintable(why.trimmed()), noDisplay ? "DISPLAY is not set; " : "");
        std::fflush(stderr);
        // _Exit skips atexit handlers and static destructors, so the process ends here with
        // kExitError rather than Qt's abort.
        std::_Exit(kExitError);
    }
    if (holding && type != QtDebugMsg) {
        held.push_back({type, QByteArray(context.category ? context.category : ""), text});
        return;
    }
    if (type == QtWarningMsg && text.startsWith(kConnectionBroke)) {
        // The exchange leaves the callback empty, so a later broken-connection warning finds
        // nothing to run.
        auto lost = std::exchange(displayLost, nullptr);
        lock.unlock();
        std::fputs("zantor: the connection to the display was lost\n", stderr);
        if (lost)
            lost();
        return;
    }
    lock.unlock();
    if (previous)
        previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

void installQtMessageFilter() {
    previous = qInstallMessageHandler(filter);
}

void releaseHeldQtMessages() {
    std::vector<Held> out;
    {
        std::lock_guard lock(mutex);
        holding = false;
        out.swap(held);
    }
    for (const Held& h : out) {
        // Only the category survives the hold; file, line and function are null in the rebuilt
        // context.
        const QMessageLogContext context(nullptr, 0, nullptr, h.category.constData());
        if (previous)
            previous(h.type, context, h.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(h.text));
    }
}

void onDisplayLost(std::function<void()> lost) {
    std::lock_guard lock(mutex);
    displayLost = std::move(lost);
}

} // namespace zantor::app
