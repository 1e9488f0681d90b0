#include "records/file_replace.h"

#include <cstdio>

#include "console/pending_file.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
int processId() {
    return _getpid();
}

bool syncToDisk(std::FILE* file) {
    return _commit(_fileno(file)) == 0;
}

// std::rename refuses to replace an existing file here; this replaces it in
// one step and returns once the move has reached the disk.
bool moveOver(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
#else
int processId() {
    return static_cast<int>(getpid());
}

bool syncToDisk(std::FILE* file) {
    return fsync(fileno(file)) == 0;
}

bool moveOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}
#endif

}  // namespace

bool replaceFile(const std::string& path, const std::string& contents) {
    // The process id keeps two copies of the program from sharing a temporary.
    const std::string temporary = path + "." + std::to_string(processId()) + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");  // text mode: the platform's line ends
    if (out == nullptr) return false;
    notePendingFile(temporary.c_str());  // a terminating signal removes it
    // The contents reach the disk before the rename, so even a power cut right
    // after it finds the new file whole, not an empty one.
    bool complete = std::fwrite(contents.data(), 1, contents.size(), out) == contents.size();
    complete = std::fflush(out) == 0 && complete;
    complete = syncToDisk(out) && complete;
    complete = std::fclose(out) == 0 && complete;
    if (!complete || !moveOver(temporary, path)) {
        std::remove(temporary.c_str());
        clearPendingFile();
        return false;
    }
    clearPendingFile();
    return true;
}
