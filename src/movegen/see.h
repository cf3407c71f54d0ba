// Static exchange evaluation of a capture.
#pragma once

// Material balance for the side to move of the capture from `from` to `to`.
int see(int to, int from);
