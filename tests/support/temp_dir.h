// A fresh, empty working directory for a test, removed afterwards, so tests
// that touch the game's files never see each other's or the user's.
#pragma once

#include <filesystem>
#include <string>

struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path;
    std::filesystem::path previous;
};

// Writes `contents` to `name` in the current directory, byte for byte.
void writeFile(const std::string& name, const std::string& contents);
// The whole file, or "" when it does not exist.
std::string readFile(const std::string& name);
bool fileExists(const std::string& name);
// The name a temporary for `path` could once be guessed by: the file's name,
// this process's id and ".tmp". Tests plant things there.
std::string temporaryFileFor(const std::string& path);
