// The entry points libFuzzer calls, shared by every fuzz target: the scratch
// folder made once, then for each input the target's file written with it
// and the target's checks run.
#include <cstddef>
#include <cstdint>

#include "fuzz_workdir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeInput(FUZZED_FILE, data, size);
    checkFuzzedFile(data, size);
    return 0;
}
