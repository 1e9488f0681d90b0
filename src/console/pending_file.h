// The temporary file a save is writing at this moment, if any, so that a
// crash signal can remove it before the program dies. (The signals that end
// the program are held back while a save writes, on POSIX, so they find the
// temporary already gone; on Windows, Ctrl-C and the window's closing reach
// it too.)
#pragma once

// Notes `path` as the temporary being written. A path too long to keep is not
// noted (the temporary then stays behind after a signal, as it would anyway).
void notePendingFile(const char* path);

// The temporary is complete and renamed, or already removed.
void clearPendingFile();

// The noted temporary, no longer noted, for the caller to remove; null when
// there is none. Async-signal-safe: the signal handlers of the terminal seam
// call it, and remove the file with the platform's own call.
const char* takePendingFile();
