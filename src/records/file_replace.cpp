#include "records/file_replace.h"

#include <cstdio>
#include <fstream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <process.h>
#include <windows.h>
#define processId _getpid
#else
#include <unistd.h>
#define processId getpid
#endif

namespace {

#ifdef _WIN32
// std::rename refuses to replace an existing file here; this replaces it in
// one step and returns once the move has reached the disk.
bool moveOver(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
#else
bool moveOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}
#endif

}  // namespace

bool replaceFile(const std::string& path, const std::string& contents) {
    // The process id keeps two copies of the program from sharing a temporary.
    const std::string temporary = path + "." + std::to_string(processId()) + ".tmp";
    std::ofstream out(temporary, std::ios::out | std::ios::trunc);
    if (!out) return false;
    out << contents;
    out.close();
    if (out.fail() || !moveOver(temporary, path)) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
