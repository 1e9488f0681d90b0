// The one lock that copies of the program in one folder take turns with, so
// that no game is lost between them: held over a whole recording (the table
// read, the new table prepared, the record appended, the table replaced) and
// over every save's create, write and rename.
#pragma once

#include "records/file_system.h"

// What the lock is taken for, which the line a waiting player reads names.
enum class LockPurpose { RECORDING, SAVING };

struct RecordsLock {
    int fd = NO_FILE;  // what the lock is on: the working folder, or the log
};

// Takes the lock on the working folder, or where the folder cannot be locked
// on the log; the files are changed without it only when neither can be
// locked for a reason other than another copy holding it. A copy that holds
// it is waited for as long as it does, and after a second the player is told
// why nothing happens. Once the lock is taken, the signals that end or stop
// the program are held back until it is released, and the temporaries a
// crash left behind are removed.
void takeRecordsLock(RecordsLock& lock, LockPurpose purpose);

// Releases the lock; the held-back signals act now.
void releaseRecordsLock(RecordsLock& lock);
