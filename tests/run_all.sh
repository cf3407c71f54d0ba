#!/bin/sh
# Builds the engine and runs every test: the release build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -e
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)

tools/check_layers.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j 2

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=ON
cmake --build build-san -j "$JOBS"
ctest --test-dir build-san --output-on-failure -j 2

# Whole games under a real interface: Corvane against Fairy-Max in xboard's match mode.
has() { command -v "$1" >/dev/null 2>&1 || [ -x "/usr/games/$1" ]; }
if has xvfb-run && has xboard && has fairymax; then
  tools/xboard_match.sh -n 4 -o build/match -b build/corvane -tc 0:10 -mps 40
else
  echo "xboard, fairymax or xvfb-run not installed: match skipped"
fi
# The same through UCI, with polyglot between xboard and Corvane.
if has xvfb-run && has xboard && has fairymax && has polyglot; then
  tools/xboard_match.sh -u -n 4 -o build/match-uci -b build/corvane -tc 0:10 -mps 40
else
  echo "xboard, fairymax, polyglot or xvfb-run not installed: UCI match skipped"
fi
