// The settings file and the sizing rule of the two hash tables.
#include "frontend/settings.h"

#include <cstdio>

#include "eval/ehash.h"
#include "platform/platform.h"
#include "search/tt.h"

// Sizes accepted for either table, in megabytes.
constexpr long long MIN_TABLE_MB = 1;
constexpr long long MAX_TABLE_MB = 1024;

// Sizes before the file is read: outside the accepted range, so a size the file
// does not give stops the start.
constexpr long long UNSET_HASH_SIZE = 2097152;
constexpr long long UNSET_EHASH_SIZE = 1048576;

// Replaces a table by one of `megabytes`, or says why not.
bool resize_table(HashTable table, long long megabytes) {
    if (megabytes < MIN_TABLE_MB || megabytes > MAX_TABLE_MB) {
        message("Please choose value between 1 & 1024\n");
        return false;
    }
    int mb = static_cast<int>(megabytes);
    bool ok = table == TRANSPOSITION_TABLE ? hash_resize(mb) : ehash_resize(mb);
    if (!ok)
        message("Cannot allocate %s of %d MB\n",
                table == TRANSPOSITION_TABLE ? "hash table" : "evaluation hash", mb);
    return ok;
}

// Reads both sizes from ./settings.ini and allocates the tables.
bool apply_settings() {
    long long hashsize = UNSET_HASH_SIZE, ehashsize = UNSET_EHASH_SIZE;
    if (std::FILE* f = std::fopen("./settings.ini", "r")) {
        // Numbers are read wide so that a huge one cannot wrap into the range; a
        // size the pattern does not reach keeps its unset value.
        int fields = std::fscanf(f, "hashsize=%lld ehashsize=%lld", &hashsize, &ehashsize);
        (void)fields;
        std::fclose(f);
    } else {
        std::printf("Cannot open settings.ini \n");
    }
    return resize_table(TRANSPOSITION_TABLE, hashsize) && resize_table(EVAL_HASH, ehashsize);
}
