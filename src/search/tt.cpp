#include "search/tt.h"

#include <cstdint>
#include <cstring>

#include "platform/table_memory.h"
#include "position/position.h"

constexpr int MATE_LINE = 9937;      // scores beyond it are mates
constexpr int MATE_DEPTH_BASE = 9938;
constexpr uint32_t ENTRIES_PER_MB = 65536;

HashEntry* hashtable;
uint32_t hash_entries;
uint8_t hash_age;
int hash_used;
int hash_probes;
int hash_misses;

static inline HashEntry* bucket() { return hash_bucket(hashkey); }
static inline uint32_t key_check() { return static_cast<uint32_t>(hashkey >> 32); }

static inline uint32_t pack_info(int depth, int bound, int nodeflags) {
    return static_cast<uint32_t>(depth) + 64u * bound + 256u * hash_age + 65536u * nodeflags;
}

// The stored form of a score: mates are kept relative to the position, not the root.
int score_to_tt(int score, int at_ply) {
    if (score > MATE_LINE) return score + at_ply;
    if (score < -MATE_LINE) return score - at_ply;
    return score;
}

int score_from_tt(int score, int at_ply) {
    if (score > MATE_LINE) return score - at_ply;
    if (score < -MATE_LINE) return score + at_ply;
    return score;
}

// The entry of the current position, or null.
HashEntry* hash_probe() { return hash_probe_key(hashkey); }

// Stores a search result for the current position by the replacement rule.
void hash_store(int score, int nodeflags, int bound, int depth, uint32_t move) {
    if (score > MATE_LINE) depth = score - MATE_DEPTH_BASE;
    else if (score < -MATE_LINE) depth = -MATE_DEPTH_BASE - score;
    score = score_to_tt(score, ply);

    HashEntry* b = bucket();
    uint32_t check = key_check();
    HashEntry* e = b[0].check == check ? &b[0] : b[1].check == check ? &b[1] : nullptr;
    if (e) {
        if (depth < entry_depth(e)) return;
        e->score = score;
        e->info = pack_info(depth, bound, nodeflags);
        if (move) e->move = move;
        return;
    }
    int worth0 = 3 * entry_depth(&b[0]) + entry_age(&b[0]);
    int worth1 = 3 * entry_depth(&b[1]) + entry_age(&b[1]);
    HashEntry* victim = worth0 <= worth1 ? &b[0] : &b[1];
    int victim_worth = worth0 <= worth1 ? worth0 : worth1;
    if (3 * depth + hash_age < victim_worth) return;
    if (victim->info == 0) hash_used++;
    victim->check = check;
    victim->move = move;
    victim->score = score;
    victim->info = pack_info(depth, bound, nodeflags);
}

void hash_clear() {
    if (hashtable) std::memset(hashtable, 0, sizeof(HashEntry) * hash_entries);
    hash_used = 0;
    hash_age = 0;
}

// Number of entries in use.
int hash_tally() {
    int n = 0;
    for (uint32_t i = 0; i < hash_entries; i++) n += hashtable[i].check != 0;
    return n;
}

// Writes a principal-variation move into the position's entry.
void hash_put_move(uint32_t move) {
    HashEntry* b = bucket();
    uint32_t check = key_check();
    if (b[0].check == check) {
        b[0].move = move;
    } else {
        b[1].check = check;
        b[1].move = move;
    }
}

// Marks the current position as a book position.
void hash_mark() {
    HashEntry* b = bucket();
    uint32_t check = key_check();
    HashEntry* e = b[0].check == check ? &b[0] : &b[1];
    e->check = check;
    e->info = 0;
}

bool hash_resize(int megabytes) {
    uint32_t count = table_entry_count(megabytes, ENTRIES_PER_MB);
    if (!count) return false;
    // The new table is allocated before the old one goes, so a failure keeps the old.
    auto* table = static_cast<HashEntry*>(table_alloc(sizeof(HashEntry) * count));
    if (!table) return false;
    table_free(hashtable, sizeof(HashEntry) * hash_entries);
    hashtable = table;
    hash_entries = count;
    hash_used = 0;
    hash_age = 0;
    return true;
}

void hash_free() {
    table_free(hashtable, sizeof(HashEntry) * hash_entries);
    hashtable = nullptr;
    hash_entries = 0;
}
