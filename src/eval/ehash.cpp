#include "eval/ehash.h"

#include <cstdlib>
#include <cstring>

#include "search/tt.h"

constexpr uint32_t ENTRIES_PER_MB = 131072;

EvalHashEntry* ehash;
uint32_t ehash_entries;

void ehash_clear() {
    if (ehash) std::memset(ehash, 0, sizeof(EvalHashEntry) * ehash_entries);
}

bool ehash_resize(int megabytes) {
    uint32_t count = table_entry_count(megabytes, ENTRIES_PER_MB);
    if (!count) return false;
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
