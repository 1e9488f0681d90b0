// Rewriting a whole file without ever leaving it half-written.
#pragma once

#include <string>

// Writes `contents` to a temporary file beside `path` and renames it over
// `path` once it is complete, so a crash, a kill or a full disk leaves the old
// file whole. Returns false, with `path` untouched, when any step fails.
bool replaceFile(const std::string& path, const std::string& contents);
