#include "eval/ehash.h"

#include <cstring>

#include "platform/table_memory.h"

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
    auto* table = static_cast<EvalHashEntry*>(table_alloc(sizeof(EvalHashEntry) * count));
    if (!table) return false;
    table_free(ehash, sizeof(EvalHashEntry) * ehash_entries);
    ehash = table;
    ehash_entries = count;
    return true;
}

void ehash_free() {
    table_free(ehash, sizeof(EvalHashEntry) * ehash_entries);
    ehash = nullptr;
    ehash_entries = 0;
}
