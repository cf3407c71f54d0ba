// The evaluation cache, keyed by the position key.
#pragma once

#include <cstdint>

struct EvalHashEntry {
    uint32_t check;
    int32_t score;
};
static_assert(sizeof(EvalHashEntry) == 8, "EvalHashEntry is 8 bytes");

extern EvalHashEntry* ehash;
extern uint32_t ehash_entries;

// Starts loading the entry of a position with this key, so that a later evaluation
// finds it in the cache.
inline void ehash_prefetch(uint64_t key) {
    __builtin_prefetch(ehash + (static_cast<uint32_t>(key) & (ehash_entries - 1)));
}

void ehash_clear();
// Replaces the table by one of `megabytes` (1 to 1024); false if the size is
// out of range or the allocation fails, in which case the old table stays.
bool ehash_resize(int megabytes);
void ehash_free();
