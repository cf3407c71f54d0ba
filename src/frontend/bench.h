// "corvane bench": the node count of a fixed set of searches, the engine's signature.
#pragma once

// Searches every bench position to its depth from cleared tables of the default
// sizes, prints a line per position and the total; returns the exit status.
int run_bench();
