// What every fuzz target shares: a scratch working directory for the file a
// loader reads, the bytes written into it, and the checks that turn a broken
// promise into a finding. The entry points libFuzzer calls are in
// fuzz_harness.cpp, once for all: a target names its file and its checks.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

// The file a target fuzzes, which holds each input when its checks run.
extern const char* const FUZZED_FILE;

// A target's checks of what the game makes of one input, `data`, already
// written to FUZZED_FILE; a broken one aborts (require).
void checkFuzzedFile(const uint8_t* data, size_t size);

// The loaders read fixed names from the working directory, so the process
// moves once into a fresh folder under the temporary folder (TMPDIR), removed
// at a normal exit. Paths given to the fuzzer must therefore be absolute.
inline void enterScratchDir() {
    static std::string scratch;
    if (!scratch.empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "karvane-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("karvane fuzz: scratch directory");
        std::abort();
    }
    scratch = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    });
}

// Replaces `name` in the working directory with the fuzzer's bytes.
inline void writeInput(const char* name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A broken invariant is a finding: say which and abort.
inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "karvane fuzz: %s\n", what);
    std::abort();
}

// Checks that `output`, once the program's own control sequences are taken
// out, holds no byte that could drive a terminal: no C0 control but the
// newline, no DEL, no C1 control in its UTF-8 form.
inline void requireHarmless(std::string output, std::initializer_list<const char*> ownSequences) {
    for (const char* sequence : ownSequences) {
        const std::string own = sequence;
        for (std::size_t at; (at = output.find(own)) != std::string::npos;) {
            output.erase(at, own.size());
        }
    }
    for (std::size_t i = 0; i < output.size(); ++i) {
        const auto byte = static_cast<unsigned char>(output[i]);
        require(byte >= 0x20 || byte == '\n', "a control character reached the console");
        require(byte != 0x7F, "DEL reached the console");
        const bool c1 = byte == 0xC2 && i + 1 < output.size() &&
                        static_cast<unsigned char>(output[i + 1]) <= 0x9F;
        require(!c1, "a C1 control reached the console");
    }
}
