// Command loop (placeholder until the front end lands).
#include "frontend/loop.h"

char line_buffer[LINE_BUFFER_SIZE];
int console_mode = 1;
int engine_side = 2;
int mytime = 10000;
int optime = 10000;
int movetime = 10000;
int maxdepth = 63;
int mps;
int inc;
int ponder;
int selfplay;
int draw_offers;
int start_parity;

void refresh_root() {}
void command_loop() {}
