#include "records/file_replace.h"

#include <cstdio>
#include <fstream>

#ifdef _WIN32
#include <process.h>
#define processId _getpid
#else
#include <unistd.h>
#define processId getpid
#endif

bool replaceFile(const std::string& path, const std::string& contents) {
    // The process id keeps two copies of the program from sharing a temporary.
    const std::string temporary = path + "." + std::to_string(processId()) + ".tmp";
    std::ofstream out(temporary, std::ios::out | std::ios::trunc);
    if (!out) return false;
    out << contents;
    out.close();
    if (out.fail() || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
