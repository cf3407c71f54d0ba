// Whether a square is attacked by one colour; whether a king is in check.
#pragma once

int attacked_by_white(int sq);
int attacked_by_black(int sq);
// 1 if a piece of the colour opposite to k attacks sq.
int attacked(int k, int sq);
int incheck(int k);
