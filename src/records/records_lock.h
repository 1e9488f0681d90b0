// The one lock that copies of the program take turns with, so that no game
// is lost between them: held over a whole recording (the table read, the new
// table prepared, the record appended, the table replaced) and over every
// save's create, write and rename.
#pragma once

#include <string>
#include <vector>

#include "records/file_system.h"

// What the lock is taken for, which the line a waiting player reads names.
enum class LockPurpose { RECORDING, SAVING };

struct RecordsLock {
    std::vector<int> fds;  // what is locked, in the order taken
    int error = 0;         // the last error met while taking it
};

// Takes the lock on every folder that holds one of the game's files: the
// working folder, and the folder of each file's target where the file is a
// link of the player's own; each folder once, in the order of their
// identities, so that two copies never wait for each other. A folder that
// cannot be opened or locked is stood in for by a file in it: the working
// folder by the log, another by the link's target. A copy that holds a lock
// is waited for as long as it does, and after a second the player is told
// why nothing happens. Once the lock is taken, the signals that end or stop
// the program are held back until it is released, and the temporaries a
// crash left behind are removed.
void takeRecordsLock(RecordsLock& lock, LockPurpose purpose);

// "" when some lock is held, or none could be for want of anything to lock
// (no folder lock, no log yet, for a save); else why the file `name` may not
// be changed: "stats.txt: no lock could be taken (Permission denied)".
std::string lockRefusal(const RecordsLock& lock, const char* name);

// Releases the lock; the held-back signals act now.
void releaseRecordsLock(RecordsLock& lock);
