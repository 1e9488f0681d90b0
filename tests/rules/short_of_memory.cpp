// The Expert where memory is short: its table cannot be had whole, so a
// smaller one, or none, is used, and it still plays. A program of its own,
// since the table is allocated once in a process and the limit must come
// before that.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "rules/expert.h"
#include "rules/rules.h"
#include "rules/transposition.h"
#include "support/board_fixture.h"

namespace {

// The bytes of address space the process has mapped now.
long long mappedBytes() {
    std::ifstream status("/proc/self/statm");
    long long pages = 0;
    status >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

TEST(ShortOfMemory, TheExpertPlaysWithASmallerTable) {
    Game game = opening(8);
    applyMove(game, 2, 3, BLACK_DISK);
    game.currentPlayer = 1;
    int row = -1;
    int col = -1;
    expertMove(game, {5000, 0}, row, col);
    EXPECT_TRUE(isValidMove(game, row, col, WHITE_DISK)) << row << ", " << col;
    EXPECT_GT(tableBytes(), 0u);
    EXPECT_LT(tableBytes(), uint64_t{32} << 20);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Room for what is mapped and 8 MiB more: not for the whole table.
    const rlim_t room = static_cast<rlim_t>(mappedBytes() + (8LL << 20));
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("setrlimit");
        return 1;
    }
    return RUN_ALL_TESTS();
}
