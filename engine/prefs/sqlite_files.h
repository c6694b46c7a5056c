// What the game's SQLite stores (preferences, the desktop leaderboards) share about their
// files: which result codes mean success or a damaged file, and moving a damaged database
// aside so a fresh one can take its place without losing the old one.
#pragma once

#include <optional>
#include <string>

namespace engine {

// SQLITE_OK, SQLITE_ROW or SQLITE_DONE.
bool SqliteSucceeded(int rc);
// The file is not a database, or a damaged one (SQLITE_CORRUPT, SQLITE_NOTADB, extended codes
// included).
bool SqliteDamaged(int rc);

// Renames the database at `path` to "<path>.damaged-<date>" (with "-2", "-3"... when taken)
// and moves its -wal and -shm files along; a -wal that cannot be moved is deleted, since it
// would be replayed into the fresh database. The new name, or nothing with `error` saying
// why the file stayed where it was.
std::optional<std::string> MoveDatabaseAside(const std::string& path, std::string& error);

}  // namespace engine
