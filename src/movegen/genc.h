// Captures, queen promotions, en passant and castling for the quiescence search.
#pragma once

// Set by genc when a generated capture takes the enemy king.
extern int king_capture;

void genc();
void gen_king_captures(int k);
