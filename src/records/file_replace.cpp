#include "records/file_replace.h"

#include "console/pending_file.h"
#include "records/file_access.h"
#include "records/file_system.h"

namespace {

// What the new file is given: the old file's mode and owner, or for a new
// file what any new file gets (0666 less the umask), not a temporary's 0600.
// "" or the reason the file cannot be replaced.
std::string ownershipFor(const std::string& name, const std::string& path, PathInfo& like) {
    if (const int error = inspectPath(path, like)) return failureReason(name, error);
    if (like.kind == PathKind::MISSING) {
        like.mode = newFileMode();
        return "";
    }
    return like.kind == PathKind::REGULAR ? "" : failureReason(name, "not a regular file");
}

// Fills the temporary, gives it its mode and owner, then syncs it: a power
// cut right after the rename finds the new file whole and the player's, not
// a temporary's 0600 of whoever ran the game. A close that fails after the
// sync loses nothing: the bytes are on the disk already.
int fillTemporary(int fd, const std::string& contents, const PathInfo& like) {
    const std::string text = withPlatformLineEnds(contents);
    int error = writeFully(fd, text.data(), text.size());
    if (error == 0) error = copyOwnership(fd, like);
    if (error == 0) error = syncFile(fd);
    closeFile(fd);
    return error;
}

}  // namespace

std::string prepareReplacement(Replacement& replacement, const std::string& name,
                               const std::string& contents) {
    replacement = Replacement{name, "", ""};
    std::string reason;
    replacement.path = resolvePath(name, reason);
    if (replacement.path.empty()) return reason;
    PathInfo like;
    reason = ownershipFor(name, replacement.path, like);
    if (!reason.empty()) return reason;
    // What the player may not write is left as it is, even where the folder
    // would let a rename replace it.
    if (const int error = checkWritable(replacement.path)) return failureReason(name, error);

    int fd = NO_FILE;
    if (const int error = createTemporary(replacement.path, fd, replacement.temporary)) {
        replacement.temporary.clear();
        return failureReason(name, error);
    }
    notePendingFile(replacement.temporary.c_str());  // a crash signal removes it
    if (const int error = fillTemporary(fd, contents, like)) {
        abandonReplacement(replacement);
        return failureReason(name, error);
    }
    return "";
}

std::string commitReplacement(Replacement& replacement) {
    if (const int error = replacePath(replacement.temporary, replacement.path)) {
        abandonReplacement(replacement);
        return failureReason(replacement.name, error);
    }
    replacement.temporary.clear();
    clearPendingFile();
    // A rename lives in the folder, so the folder is synced too before a
    // power cut is sure to find the new file. Its failure is no failed save:
    // the new file is in place and every read finds it, and only a power cut
    // before the folder reaches the disk could bring back the old one. Told
    // as a failure, it would send the player away believing a game lost that
    // is not.
    syncFolderOf(replacement.path);
    return "";
}

void abandonReplacement(Replacement& replacement) {
    if (replacement.temporary.empty()) return;
    removePath(replacement.temporary);
    replacement.temporary.clear();
    clearPendingFile();
}

std::string replaceFile(const std::string& name, const std::string& contents) {
    Replacement replacement;
    const std::string reason = prepareReplacement(replacement, name, contents);
    return reason.empty() ? commitReplacement(replacement) : reason;
}
