// The transposition table: two-entry buckets addressed by the position key.
#pragma once

#include <cstddef>
#include <cstdint>

struct HashEntry {
    uint32_t move;
    uint32_t check;
    int32_t score;
    uint32_t info;  // depth + 64 * bound + 256 * age + 65536 * nodeflags
};
static_assert(sizeof(HashEntry) == 16, "HashEntry is 16 bytes");

enum : int { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_EXACT = 2, BOUND_LOWER = 3 };

inline int entry_depth(const HashEntry* e) { return e->info & 63; }
inline int entry_bound(const HashEntry* e) { return (e->info >> 6) & 3; }
inline int entry_age(const HashEntry* e) { return (e->info >> 8) & 255; }
inline int entry_nodeflags(const HashEntry* e) { return (e->info >> 16) & 255; }

extern HashEntry* hashtable;
extern uint32_t hash_entries;
extern uint8_t hash_age;
extern int hash_used;
extern int hash_probes;
extern int hash_misses;

// The two-entry bucket of a position with this key.
inline HashEntry* hash_bucket(uint64_t key) {
    return hashtable + (static_cast<uint32_t>(key) & (hash_entries - 2));
}
// Starts loading that bucket, ahead of its probe.
inline void hash_prefetch(uint64_t key) { __builtin_prefetch(hash_bucket(key)); }

// The entry of the position with this key, or null.
inline HashEntry* hash_probe_key(uint64_t key) {
    HashEntry* b = hash_bucket(key);
    const uint32_t check = static_cast<uint32_t>(key >> 32);
    if (b[0].check == check) return &b[0];
    if (b[1].check == check) return &b[1];
    return nullptr;
}
// The same lookup without a branch: the matching entry of the bucket (the second if
// neither matches) and in `found` whether one does.
inline const HashEntry* hash_slot_key(uint64_t key, bool& found) {
    const HashEntry* b = hash_bucket(key);
    const uint32_t check = static_cast<uint32_t>(key >> 32);
    const bool first = b[0].check == check;
    found = first | (b[1].check == check);
    return first ? &b[0] : &b[1];
}
HashEntry* hash_probe();
void hash_store(int score, int nodeflags, int bound, int depth, uint32_t move);
void hash_clear();
int hash_tally();
void hash_put_move(uint32_t move);
void hash_mark();
// Replaces the table by one of `megabytes` (1 to 1024); false if the size is
// out of range or the allocation fails, in which case the old table stays.
bool hash_resize(int megabytes);
void hash_free();
// A score as stored for the current ply, and a stored score read back at `ply`.
int score_to_tt(int score, int at_ply);
int score_from_tt(int score, int at_ply);
