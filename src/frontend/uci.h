// The UCI front end: the protocol of a session that opens with "uci".
#pragma once

// Answers UCI commands until "quit" or the end of input; the command loop hands
// the session over after the first line "uci" and returns when this does.
void uci_loop();
// Whether this session speaks UCI; displays meant for people are then left out.
bool uci_session();
