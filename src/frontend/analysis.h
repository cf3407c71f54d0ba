// Analyze mode: force mode in which the engine keeps searching the position on the
// board. Every line stops the search; once the loop has handled it, the search
// starts again on the position then standing, until "exit".
#pragma once

// Set from "analyze" until "exit".
extern bool analysing;

// Enters analyze mode; the search starts once no line waits.
void start_analysis();
// Leaves analyze mode; the engine is left in force mode.
void end_analysis();
// Whether a search of the current position is due: in analyze mode, and not
// searched since the last line.
bool analysis_due();
// Searches the current position until a line arrives or the search ends by itself.
void analyse();
// Notes that the loop has handled a line; `status` when it was ".", whose search
// goes on from the sums of the one it stopped, so that the next status line counts
// the position's whole analysis.
void analysis_line_done(bool status);
// "." in analyze mode: time, nodes, depth, root moves left and in all, and the
// root move being searched.
void print_analysis_status();
