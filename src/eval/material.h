// Material balance and the ending of king and pawn against king.
#pragma once

// kpk_value's answer when the pawn does not win.
constexpr int kpk_nowin = -10001;

// Bits of cannot_win: the side cannot win with what it has.
enum : int { BLACK_CANNOT_WIN = 1, WHITE_CANNOT_WIN = 2 };

// The material score, White minus Black. Sets cannot_win to the sides that cannot win
// (both: the result is 0 and the position a draw); fills the Material terms on the
// ordinary path.
int material_balance(int& cannot_win);

// The value of the lone pawn on `pawn_cell` (393 to 399) for its owner, or kpk_nowin.
int kpk_value(int pawn_cell);
