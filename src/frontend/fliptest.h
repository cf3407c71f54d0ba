// The evaluation colour-symmetry test over ./tests/flip.epd.
#pragma once

void flip_test();
