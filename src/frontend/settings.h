// The settings file and the sizing rule of the two hash tables.
#pragma once

// The two tables sized in megabytes.
enum HashTable : int { TRANSPOSITION_TABLE, EVAL_HASH };

// Replaces a table by one of `megabytes`; on a size outside 1..1024 or a failed
// allocation prints why, keeps the old table and returns false.
bool resize_table(HashTable table, long long megabytes);
// Reads ./settings.ini and sizes both tables; false (after printing why) when
// the program cannot start.
bool apply_settings();
