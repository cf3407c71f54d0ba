// Reading and writing positions as FEN text, and the colour mirror.
#pragma once

constexpr int FEN_BUFFER_SIZE = 96;  // write_fen needs at most 90 characters with the NUL

// Sets up the position a FEN text describes: the board, its derived state and an
// empty undo stack (the check bit clear, no root list). On a bad text it prints an
// error line, keeps the previous position and returns false.
bool setup_fen(const char* text);
// Whether a FEN text describes a position that a game can reach as far as the kings
// go: the side to move cannot take the other king. Sets nothing up; on a bad text or
// such a position it prints an error line and returns false. Test fixtures may
// still set up such positions with setup_fen.
bool fen_playable(const char* text);
// Writes the FEN text of the current position (no move number) into buf.
void write_fen(char* buf);
// Sets up the colour mirror of the current position in the same way.
void flip_position();

extern const char* const initial_fen;
