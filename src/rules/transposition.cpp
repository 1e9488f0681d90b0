#include "rules/transposition.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// 2^21 entries of 16 bytes: 32 MiB, half the Expert's allowance. When that
// much cannot be had, each halving is tried down to a 64 KiB table.
constexpr int LARGEST_TABLE_BITS = 21;
constexpr int SMALLEST_TABLE_BITS = 12;

struct Free {
    void operator()(TableEntry* entries) const { std::free(entries); }
};

struct Table {
    // Zeroed by calloc, which for so large a block takes fresh pages from the
    // system, zero already and not touched until used: the first move does
    // not wait for 32 MiB to be cleared.
    std::unique_ptr<TableEntry[], Free> entries;
    uint64_t mask = 0;  // entries - 1
    uint8_t generation = 0;
    bool tried = false;
};

Table table;

void allocate() {
    table.tried = true;
    for (int bits = LARGEST_TABLE_BITS; bits >= SMALLEST_TABLE_BITS; --bits) {
        const std::size_t count = std::size_t{1} << bits;
        table.entries.reset(static_cast<TableEntry*>(std::calloc(count, sizeof(TableEntry))));
        if (table.entries) {
            table.mask = count - 1;
            return;
        }
    }
}

uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9uLL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebuLL;
    return x ^ (x >> 31);
}

}  // namespace

uint64_t positionKey(const Position& p, bool exact) {
    uint64_t key = mix(p.own.low ^ 0x9e3779b97f4a7c15uLL);
    key = mix(key ^ p.own.high);
    key = mix(key ^ p.opp.low);
    key = mix(key ^ p.opp.high ^ (exact ? 0x5851f42d4c957f2duLL : 0));
    return key;
}

void beginTableSearch() {
    if (!table.tried) allocate();
    if (!table.entries) return;
    // Generation 0 marks an empty entry; after 255 searches the table is
    // cleared rather than letting an old generation come round again.
    if (table.generation == 255) {
        std::memset(table.entries.get(), 0, (table.mask + 1) * sizeof(TableEntry));
        table.generation = 0;
    }
    ++table.generation;
}

const TableEntry* probeTable(uint64_t key) {
    if (!table.entries) return nullptr;
    const TableEntry& e = table.entries[key & table.mask];
    return e.generation == table.generation && e.key == key ? &e : nullptr;
}

// One entry a slot: a deeper result is kept over a shallower one of the same
// search, anything of an older search is overwritten.
void storeInTable(uint64_t key, int score, int depth, Bound bound, int move) {
    if (!table.entries) return;
    TableEntry& e = table.entries[key & table.mask];
    if (e.generation == table.generation && e.key != key && e.depth > depth) return;
    e.key = key;
    e.score = score;
    e.generation = table.generation;
    e.depth = static_cast<uint8_t>(depth);
    e.bound = bound;
    e.move = static_cast<uint8_t>(move);
}

uint64_t tableBytes() {
    return table.entries ? (table.mask + 1) * sizeof(TableEntry) : 0;
}
