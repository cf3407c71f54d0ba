// Platform layer (placeholder until the front end lands).
#include "frontend/platform.h"

int get_ms() { return 0; }
bool read_line(char*, int) { return false; }
int read_char() { return -1; }
unsigned input_pending() { return 0; }
bool input_is_terminal() { return false; }
