// What the in-process screen tests share: a fixture that gives each test a
// fresh, empty folder with an empty statistics table, so no test sees another
// test's files or the person's own, and a way to write a key script.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "records/statistics.h"
#include "support/temp_dir.h"

class ScreenTest : public ::testing::Test {
protected:
    // `dir` is made before this runs, so the table is loaded from the empty folder.
    void SetUp() override { loadStatistics(); }
    TempDir dir;
};

// The key codes of `keys` one after another, so a script can mix cursor keys
// (two codes each) with single keys.
inline std::vector<int> join(const std::vector<std::vector<int>>& keys) {
    std::vector<int> all;
    for (const auto& key : keys) all.insert(all.end(), key.begin(), key.end());
    return all;
}
