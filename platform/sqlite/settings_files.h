#pragma once
// The settings database's files on disk: a damaged database is moved aside, never deleted.
#include <string>

#include "engine/log.h"

namespace platform {

// Renames the database at `path` with its WAL and journal, which must not meet a new database,
// to a name not in use yet ("<path>.corrupt-<local time>[-n]"), so nothing in them is lost.
// The new name, or empty (and a log line) when it can't be moved.
std::string move_aside(const std::string& path, engine::Log& log);

}  // namespace platform
