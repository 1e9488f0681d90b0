#include "records/records_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "records/file_access.h"
#include "records/record_files.h"

namespace {

const char* waitingLine(LockPurpose purpose) {
    return purpose == LockPurpose::RECORDING
               ? "Waiting for another window to finish recording its game..."
               : "Waiting for another window to finish with the saved game...";
}

// The lock on `fd`: at once when it is free, else within a second, else
// after telling the player, for as long as it takes. What is drawn so far
// (a game's result) is sent before any wait. The line is written on the row
// below the last one shown and erased again once the wait is over, so the
// screen goes on as it would have.
int waitForLock(int fd, LockPurpose purpose) {
    int error = lockFile(fd, LockWait::NONE);
    if (error != EWOULDBLOCK) return error;
    std::cout.flush();
    error = lockFile(fd, LockWait::ONE_SECOND);
    if (error != EWOULDBLOCK) return error;
    std::cout << waitingLine(purpose);
    std::cout.flush();
    error = lockFile(fd, LockWait::UNTIL_FREE);
    std::cout << '\r' << ERASE_LINE;
    return error;
}

// A file that stands in for its folder's lock where the folder cannot be
// opened for reading or locked.
struct StandIn {
    FileIdentity identity;  // zeros for a log not yet created
    const char* name;       // as the working folder names it
    bool log;               // the working folder's log, which a recording creates
};

// One folder the lock is taken on, with its stand-ins.
struct LockPlace {
    FileIdentity identity;
    std::string folder;
    std::vector<StandIn> standIns;
    bool working;  // the working folder
};

bool comesBefore(const FileIdentity& a, const FileIdentity& b) {
    return a.device != b.device ? a.device < b.device : a.node < b.node;
}

bool sameIdentity(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.node == b.node;
}

// The folder that holds `path`, as a file in it is named.
std::string folderHolding(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Adds `place`, or its stand-ins to the place of the same folder.
void addPlace(std::vector<LockPlace>& places, const LockPlace& place) {
    for (LockPlace& known : places) {
        if (!sameIdentity(known.identity, place.identity)) continue;
        known.standIns.insert(known.standIns.end(), place.standIns.begin(), place.standIns.end());
        return;
    }
    places.push_back(place);
}

// Each file stands in once, where it first comes: a second lock on it from
// this copy (the log and a link to it, say) would wait for the first for ever.
void dropRepeatedStandIns(std::vector<LockPlace>& places) {
    std::vector<FileIdentity> seen;
    for (LockPlace& place : places) {
        std::vector<StandIn> kept;
        for (const StandIn& standIn : place.standIns) {
            const bool repeated =
                std::any_of(seen.begin(), seen.end(), [&standIn](const FileIdentity& other) {
                    return sameIdentity(other, standIn.identity);
                });
            if (repeated) continue;
            kept.push_back(standIn);
            seen.push_back(standIn.identity);
        }
        place.standIns = kept;
    }
}

// The working folder and the folders that the player's own links among the
// game's files lead to, each once, in the order of their identities, and
// each one's stand-ins in the order of theirs: every copy takes them in the
// same order, so no two wait for each other.
std::vector<LockPlace> lockPlaces() {
    std::vector<LockPlace> places;
    LockPlace working{{}, ".", {{{}, HISTORY_FILE, true}}, true};
    identifyPath(".", working.identity);
    identifyPath(HISTORY_FILE, working.standIns[0].identity);
    places.push_back(working);
    for (const char* name : {HISTORY_FILE, STATS_FILE, SAVED_GAME_FILE}) {
        std::string reason;
        const std::string path = resolvePath(name, reason);
        if (path.empty() || path == name) continue;
        LockPlace place{{}, folderHolding(path), {{{}, name, false}}, false};
        if (identifyPath(place.folder, place.identity) != 0) continue;
        // A target not made yet stands in for nothing; its folder is locked.
        if (identifyPath(path, place.standIns[0].identity) != 0) place.standIns.clear();
        addPlace(places, place);
    }
    const auto byIdentity = [](const auto& a, const auto& b) {
        return comesBefore(a.identity, b.identity);
    };
    std::sort(places.begin(), places.end(), byIdentity);
    for (LockPlace& place : places) {
        std::sort(place.standIns.begin(), place.standIns.end(), byIdentity);
    }
    dropRepeatedStandIns(places);
    return places;
}

// The stand-in's lock, on the file opened for reading, or for appending where
// it cannot be read; the working folder's log is opened for appending first
// when a recording creates it. `error` becomes what stopped it, where the
// file is there to lock; `missing` tells a file that is not.
int lockStandIn(const StandIn& standIn, LockPurpose purpose, int& error, bool& missing) {
    const bool appendFirst = standIn.log && purpose == LockPurpose::RECORDING;
    for (const OpenFor use : {appendFirst ? OpenFor::APPEND : OpenFor::READ,
                              appendFirst ? OpenFor::READ : OpenFor::APPEND}) {
        std::string reason;
        int openError = 0;
        const int fd = openRegularFile(standIn.name, use, reason, missing, &openError);
        if (missing) break;  // a save does not create the log for its lock
        if (fd == NO_FILE) {
            error = openError != 0 ? openError : error;
            continue;
        }
        error = waitForLock(fd, purpose);
        if (error == 0) return fd;
        closeFile(fd);
        break;
    }
    return NO_FILE;
}

// The lock on one place: its folder's own, else its stand-ins'. `error`
// becomes the last error met; 0 when the folder cannot be locked and no
// stand-in is there to lock, so that there is nothing to take turns on: a
// save before the first finished game where no folder can be locked (always
// on Windows), which makes nothing that a recording reads.
void lockPlace(const LockPlace& place, LockPurpose purpose, RecordsLock& lock, int& error) {
    int fd = NO_FILE;
    error = openFolderForLock(place.folder, fd);
    if (error == 0) {
        error = waitForLock(fd, purpose);
        if (error == 0) {
            lock.fds.push_back(fd);
            return;
        }
        closeFile(fd);
    }
    bool anyThere = false;
    for (const StandIn& standIn : place.standIns) {
        bool missing = false;
        fd = lockStandIn(standIn, purpose, error, missing);
        anyThere = anyThere || !missing;
        if (fd != NO_FILE) lock.fds.push_back(fd);
    }
    if (!anyThere) error = 0;
}

// A temporary's name for one of the files replaced, as createTemporary makes
// them.
bool isTemporaryName(const std::string& name) {
    for (const char* file : {SAVED_GAME_FILE, STATS_FILE}) {
        const std::string prefix = std::string(file) + TEMPORARY_SUFFIX;
        if (name.size() != prefix.size() + TEMPORARY_LETTERS ||
            name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        bool letters = true;
        for (std::size_t i = prefix.size(); i < name.size(); ++i) {
            const char c = name[i];
            letters = letters &&
                      ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        }
        if (letters) return true;
    }
    return false;
}

// Every temporary is made under the lock, so one found by the lock's holder
// was left by a copy that died: a kill or a power cut. Only the player's own
// regular files are removed; a folder that cannot be listed keeps its own.
void removeLeftoverTemporaries() {
    std::vector<std::string> names;
    if (listFolder(".", names) != 0) return;
    for (const std::string& name : names) {
        PathInfo info;
        if (!isTemporaryName(name) || inspectPath(name, info) != 0) continue;
        if (info.kind == PathKind::REGULAR && info.ownedByPlayer) removePath(name);
    }
}

}  // namespace

void takeRecordsLock(RecordsLock& lock, LockPurpose purpose) {
    lock = RecordsLock{};
    bool workingFolder = false;
    for (const LockPlace& place : lockPlaces()) {
        const std::size_t before = lock.fds.size();
        int error = 0;
        lockPlace(place, purpose, lock, error);
        if (error != 0) lock.error = error;
        workingFolder = workingFolder || (place.working && lock.fds.size() > before);
    }
    holdEndingSignals();
    if (workingFolder) removeLeftoverTemporaries();
}

std::string lockRefusal(const RecordsLock& lock, const char* name) {
    if (!lock.fds.empty() || lock.error == 0) return "";
    const std::string error = std::strerror(lock.error);
    return failureReason(name, ("no lock could be taken (" + error + ")").c_str());
}

void releaseRecordsLock(RecordsLock& lock) {
    for (auto fd = lock.fds.rbegin(); fd != lock.fds.rend(); ++fd) {
        unlockFile(*fd);
        closeFile(*fd);
    }
    lock.fds.clear();
    releaseEndingSignals();
}
