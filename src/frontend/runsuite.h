// Runs of EPD test suites.
#pragma once

void runsuite(const char* name, int maxtime, int depth);
