// Placeholder draw tests until the search lands.
#include "search/draw.h"

int repeated_once() { return 0; }
int repeated_twice() { return 0; }
int insufficient_material() { return 0; }
