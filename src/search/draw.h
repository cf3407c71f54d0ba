// Repetition and dead-material tests.
#pragma once

int repeated_once();
int repeated_twice();
int insufficient_material();
