#include "support/temp_dir.h"

#include <fstream>
#include <iterator>
#include <random>

#ifdef _WIN32
#include <process.h>
#define processId _getpid
#else
#include <unistd.h>
#define processId getpid
#endif

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device random;
    do {  // a name another test took already is drawn again
        path = fs::temp_directory_path() / ("karvane-test-" + std::to_string(random()));
    } while (!fs::create_directory(path));
    previous = fs::current_path();
    fs::current_path(path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::current_path(previous, ignored);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

void writeFile(const std::string& name, const std::string& contents) {
    std::ofstream out(name, std::ios::binary);
    out << contents;
}

std::string readFile(const std::string& name) {
    // Text mode: the CR LF line ends the game writes on Windows read back as
    // "\n", so a test compares the same text on every system.
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool fileExists(const std::string& name) {
    return fs::exists(name);
}

std::string temporaryFileFor(const std::string& path) {
    return path + "." + std::to_string(processId()) + ".tmp";
}
