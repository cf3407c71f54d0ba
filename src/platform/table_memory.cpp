// Memory for the hash tables: one sizing rule, and zeroed memory in large pages.
#include "platform/table_memory.h"

#include <sys/mman.h>

#include <cstdint>

constexpr int MAX_TABLE_MB = 1024;        // the largest table a size may ask for
constexpr size_t LARGE_PAGE = 2u << 20;   // the kernel's transparent huge page

uint32_t table_entry_count(int megabytes, uint32_t entries_per_mb) {
    if (static_cast<unsigned>(megabytes - 1) >= static_cast<unsigned>(MAX_TABLE_MB)) return 0;
    uint32_t wanted = static_cast<uint32_t>(megabytes) * entries_per_mb, count = 1;
    while (count < wanted) count *= 2;
    return count;
}

void* table_alloc(size_t bytes) {
    // Map a large page more than needed and trim both ends, so the table starts on a
    // large-page boundary.
    size_t mapped = bytes + LARGE_PAGE;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    uintptr_t base = reinterpret_cast<uintptr_t>(raw);
    uintptr_t start = (base + LARGE_PAGE - 1) & ~(uintptr_t{LARGE_PAGE} - 1);
    if (start > base) munmap(raw, start - base);
    size_t tail = base + mapped - (start + bytes);
    if (tail) munmap(reinterpret_cast<void*>(start + bytes), tail);
    void* table = reinterpret_cast<void*>(start);
    madvise(table, bytes, MADV_HUGEPAGE);
    return table;
}

void table_free(void* table, size_t bytes) {
    if (table) munmap(table, bytes);
}
