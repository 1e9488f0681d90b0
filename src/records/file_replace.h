// Rewriting a whole file without ever leaving it half-written.
#pragma once

#include <string>

// Writes `contents` to a new temporary file beside the file `name` and renames
// it over that file once it is complete, so a crash, a kill or a full disk
// leaves the old file whole. The temporary's name cannot be guessed and it is
// created afresh, never through a name someone else placed there. Only a
// regular file the player may write is replaced, and it keeps its mode; a
// link of the player's own is replaced at its target. "" on success, else the
// reason, with the file untouched.
std::string replaceFile(const std::string& name, const std::string& contents);
