// Memory for the hash tables: the sizing rule both tables share, and the
// allocation in large pages.
#pragma once

#include <cstddef>
#include <cstdint>

// The sizing rule of both hash tables: the smallest power of two at least
// megabytes * entries_per_mb, or 0 for a size outside 1..1024.
uint32_t table_entry_count(int megabytes, uint32_t entries_per_mb);
// Zeroed memory for a hash table, in large pages where the kernel grants them: the
// tables are read at random, and with small pages nearly every probe would also miss
// the TLB. Null if the memory is not there; table_free takes the same size back.
void* table_alloc(size_t bytes);
void table_free(void* table, size_t bytes);
