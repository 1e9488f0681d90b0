// What the in-process screen tests share: a fixture that gives each test a
// fresh, empty folder with an empty statistics table, so no test sees another
// test's files or the person's own.
#pragma once

#include <gtest/gtest.h>

#include "records/statistics.h"
#include "support/temp_dir.h"

class ScreenTest : public ::testing::Test {
protected:
    // `dir` is made before this runs, so the table is loaded from the empty folder.
    void SetUp() override { loadStatistics(); }
    TempDir dir;
};
