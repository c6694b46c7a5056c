/*
 * Sorts SQLite result codes and moves a database out of the way by renaming, together with its
 * side files. The database must be closed before the move.
 */
#include "engine/prefs/sqlite_files.h"

#include "engine/base/app.h"
#include "engine/base/clock.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// Renames `from` to `to` if `from` exists; if it cannot be renamed it is deleted.
bool MoveOrRemove(const std::string& from, const std::string& to) {
    // A missing source counts as done, since -wal and -shm files often do not exist.
    if (std::rename(from.c_str(), to.c_str()) == 0 || errno == ENOENT) return true;
    return std::remove(from.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

bool SqliteSucceeded(int rc) {
    return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool SqliteDamaged(int rc) {
    // Extended codes keep the primary code in the low byte: 779 & 0xFF is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::optional<std::string> MoveDatabaseAside(const std::string& path, std::string& error) {
    std::string aside = path + ".damaged-" + DateTime::Now().ToFileNameString();
    for (int n = 2; FileExists(aside); ++n) {
        aside = path + ".damaged-" + DateTime::Now().ToFileNameString() + "-" + std::to_string(n);
    }
    // The main file goes first, so if it cannot be renamed its side files remain beside it.
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        error = std::string("moving it aside failed: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (!MoveOrRemove(path + "-wal", aside + "-wal") ||
        !MoveOrRemove(path + "-shm", aside + "-shm")) {
        error = "its -wal/-shm files cannot be removed";
        return std::nullopt;
    }
    return aside;
}

}  // namespace engine
