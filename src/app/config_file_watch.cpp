/*
 * Watches the folders of a few files and, once a burst of events settles, compares each file's
 * stat identity with the last one seen. It emits filesChanged once when any file differs.
 */
#include "app/config_file_watch.h"

#include "platform/path.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace zantor::app {
namespace {

// A save is a temporary file, a rename and a folder sync: one report after the burst.
constexpr std::chrono::milliseconds kSettleTime{100};

} // namespace

// Modification times are compared to the nanosecond, so a same-size rewrite within one second
// still counts as a change.
bool ConfigFileWatch::Identity::operator==(const Identity& other) const {
    return inode == other.inode && size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

ConfigFileWatch::Identity ConfigFileWatch::identityOf(const std::string& file) {
    struct stat st {};
    // A file that cannot be stat'ed gets the default identity (inode 0, size -1). Its removal and
    // its later re-creation therefore each register as a change.
    if (::stat(file.c_str(), &st) != 0)
        return {};
    return {st.st_ino, st.st_size, st.st_mtim};
}

ConfigFileWatch::ConfigFileWatch(std::vector<std::string> files, QObject* parent)
    : QObject(parent), files_(std::move(files)) {
    QStringList folders;
    for (const std::string& file : files_) {
        seen_.push_back(identityOf(file));
        const QString folder = QString::fromStdString(folderOf(file));
        // Files that share a folder have that folder watched only once.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    watcher_.addPaths(folders);
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleTime);
    // Every folder event restarts the 100 ms timer, so a burst yields one check 100 ms after its
    // last event.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_,
            qOverload<>(&QTimer::start));
    connect(&settle_, &QTimer::timeout, this, &ConfigFileWatch::check);
}

void ConfigFileWatch::check() {
    bool changed = false;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        Identity now = identityOf(files_[i]);
        // The stored identity is updated before the signal, so the next check compares against
        // this state.
        if (!(now == seen_[i])) {
            seen_[i] = now;
            changed = true;
        }
    }
    if (changed)
        emit filesChanged();
}

} // namespace zantor::app
