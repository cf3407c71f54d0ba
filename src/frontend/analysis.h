// Analyze mode: force mode in which the engine keeps searching the position on the
// board. A status request (".") is answered while the search runs; any other line
// stops it, and once the loop has handled the line the search starts again on the
// position then standing, until "exit".
#pragma once

// Set from "analyze" until "exit".
extern bool analysing;

// Enters analyze mode; the search starts in the loop's next iteration.
void start_analysis();
// Leaves analyze mode; the engine is left in force mode.
void end_analysis();
// Whether a search of the current position is due: in analyze mode, and not
// searched since the last line.
bool analysis_due();
// Searches the current position until a line other than "." arrives or the search
// ends by itself. The line that stopped it is kept for take_kept_line.
void analyse();
// Copies the line that stopped the last analysis search into buf (of
// LINE_BUFFER_SIZE bytes); false when there is none.
bool take_kept_line(char* buf);
// Notes that the loop has handled a line; `status` when it was ".". A status line
// read by the loop found no search running: it starts a stopped one again with the
// sums so far, and leaves one that ended by itself as it is.
void analysis_line_done(bool status);
// "." in analyze mode: time, nodes, depth, root moves left and in all, and the
// root move being searched, all of the current position's analysis.
void print_analysis_status();
