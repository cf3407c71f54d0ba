#include "eval/ehash.h"

#include <cstdlib>
#include <cstring>

constexpr int MAX_TABLE_MB = 1024;
constexpr uint32_t ENTRIES_PER_MB = 131072;

EvalHashEntry* ehash;
uint32_t ehash_entries;

void ehash_clear() {
    if (ehash) std::memset(ehash, 0, sizeof(EvalHashEntry) * ehash_entries);
}

bool ehash_resize(int megabytes) {
    if (static_cast<unsigned>(megabytes - 1) >= static_cast<unsigned>(MAX_TABLE_MB)) return false;
    uint32_t wanted = static_cast<uint32_t>(megabytes) * ENTRIES_PER_MB, count = 1;
    while (count < wanted) count *= 2;
    // The new table is allocated before the old one goes, so a failure keeps the old.
    auto* table = static_cast<EvalHashEntry*>(std::calloc(count, sizeof(EvalHashEntry)));
    if (!table) return false;
    std::free(ehash);
    ehash = table;
    ehash_entries = count;
    return true;
}

void ehash_free() {
    std::free(ehash);
    ehash = nullptr;
    ehash_entries = 0;
}
