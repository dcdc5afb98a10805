/*
 * Reads the installed game rows from a SQLite database, opened read-only through a file URI. query
 * prepares one SELECT and steps through it up to one row past the limit. The statement is declared
 * after the database handle, so it is finalized before the database closes. readLutrisDatabase
 * tries a normal read first. Only when that fails with a busy or locked code does it retry with
 * immutable=1, which makes SQLite read the file without taking locks.
 */
#include "platform/games/lutris/lutris_database.h"

#include <sqlite3.h>

#include <cerrno>
#include <memory>

namespace zantor {
namespace {

constexpr const char* kQuery =
    "SELECT slug, name, runner, directory, configpath FROM games WHERE installed = 1";

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// A file: URI of the path, so that its ?, # and % read as the name's.
std::string uriOf(const std::string& path, bool immutable) {
    std::string uri = "file:";
    for (const char c : path) {
        // These three characters have meaning in URI syntax; escaping them as %XX keeps them part
        // of the file name, so '?' becomes "%3F".
        if (c == '?' || c == '#' || c == '%') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(unsigned char)c >> 4];
            uri += kHex[(unsigned char)c & 15];
        } else {
            uri += c;
        }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

std::string column(sqlite3_stmt* statement, int index) {
    // A NULL column gives an empty string. The text is taken by its byte count rather than up to a
    // terminator.
    const auto* text = sqlite3_column_text(statement, index);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              std::size_t(sqlite3_column_bytes(statement, index)))
                : std::string();
}

bool busy(int code) {
    // Masking to the low byte maps extended result codes onto their primary code, so every busy or
    // locked variant matches.
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// The rows, or the SQLite result code and its message.
Result<std::vector<LutrisRow>> query(const std::string& path, bool immutable) {
    sqlite3* opened = nullptr;
    const int open = sqlite3_open_v2(uriOf(path, immutable).c_str(), &opened,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::unique_ptr<sqlite3, DatabaseCloser> db(opened);
    // The handle may exist even when the open fails; its message is then used, and the unique_ptr
    // still closes it.
    if (open != SQLITE_OK)
        return Error{open, db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(open)};
    sqlite3_busy_timeout(db.get(), kLutrisBusyMs);
    sqlite3_stmt* prepared = nullptr;
    const int prepare = sqlite3_prepare_v2(db.get(), kQuery, -1, &prepared, nullptr);
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(prepared);
    if (prepare != SQLITE_OK)
        return Error{sqlite3_extended_errcode(db.get()), sqlite3_errmsg(db.get())};
    std::vector<LutrisRow> rows;
    int step = SQLITE_ROW;
    // One more than kept: a caller tells a library cut short.
    while (rows.size() <= kMaxLutrisGames && (step = sqlite3_step(statement.get())) == SQLITE_ROW)
        rows.push_back({column(statement.get(), 0), column(statement.get(), 1),
                        column(statement.get(), 2), column(statement.get(), 3),
                        column(statement.get(), 4)});
    // Stopping at the cap leaves step as SQLITE_ROW, so only a real stepping error returns here.
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return Error{sqlite3_extended_errcode(db.get()), sqlite3_errmsg(db.get())};
    return rows;
}

} // namespace

Result<std::vector<LutrisRow>> readLutrisDatabase(const std::string& path) {
    auto rows = query(path, false);
    // Lutris is writing: what the file holds now is read without waiting on its lock.
    if (!rows && busy(rows.error().code))
        rows = query(path, true);
    if (!rows)
        return Error{EIO, "cannot read " + path + ": " + rows.error().message};
    return rows;
}

} // namespace zantor
