// The command loop and the loop state that the engine's turn reads.
#pragma once

#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"

extern char line_buffer[LINE_BUFFER_SIZE];

extern int engine_side;
extern int mytime;
extern int optime;
extern int movetime;
extern int maxdepth;
extern int mps;
extern int inc;
extern int ponder;
extern int selfplay;
extern int draw_offers;
extern int start_parity;

void command_loop();
// Sets the initial position and starts a new game, as "new" does.
void new_game();
// After a change of the game position: ply 1, the check bit, the root list.
void refresh_root();
// Plays a root move of the game when it leaves the mover's king safe, then refreshes
// the root; otherwise takes it back and returns false.
bool play_if_legal(const Move& m);
