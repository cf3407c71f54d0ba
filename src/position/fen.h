// Reading and writing positions as FEN text, and the colour mirror.
#pragma once

constexpr int FEN_BUFFER_SIZE = 96;  // write_fen needs at most 90 characters with the NUL

// Sets up the position a FEN text describes. On a bad text it prints an error line,
// restores the previous position and returns false.
bool setup_fen(const char* text);
// Writes the FEN text of the current position (no move number) into buf.
void write_fen(char* buf);
void flip_position();

extern const char* const initial_fen;
