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

void ehash_clear();
// Replaces the table by one of `megabytes` (1 to 1024); false if the size is
// out of range or the allocation fails, in which case the old table stays.
bool ehash_resize(int megabytes);
void ehash_free();
