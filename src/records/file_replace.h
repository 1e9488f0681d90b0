// Rewriting a whole file without ever leaving it half-written.
#pragma once

#include <string>

// A new version of a file, written in full to a temporary beside it and not
// yet in its place.
struct Replacement {
    std::string name;       // as the player knows it, for the reasons
    std::string path;       // the file replaced: `name`, or a link's target
    std::string temporary;  // "" once renamed or removed
};

// Writes `contents` to a new temporary file beside the file `name`, syncs it
// to the disk and gives it the file's mode and owner, ready to be renamed
// over it. The temporary's name cannot be guessed and it is created afresh,
// never through a name someone else placed there. Only a regular file the
// player may write is replaced; a link of the player's own is replaced at its
// target. "" when ready, else the reason, with nothing left behind.
std::string prepareReplacement(Replacement& replacement, const std::string& name,
                               const std::string& contents);

// Renames the prepared temporary over the file. "" on success, else the
// reason, with the temporary removed and the file untouched.
std::string commitReplacement(Replacement& replacement);

// Removes a prepared temporary that will not be renamed.
void abandonReplacement(Replacement& replacement);

// prepareReplacement, then commitReplacement: a crash, a kill or a full disk
// at any point leaves the old file whole.
std::string replaceFile(const std::string& name, const std::string& contents);
