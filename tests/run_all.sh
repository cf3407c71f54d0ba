#!/bin/sh
# Builds the engine and runs every test: the release build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer with the position checker,
# a short fuzzing run of the command loop, and a short match under xboard.
set -e
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)

tools/check_layers.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$JOBS"
[ -x build/tests/corvane_tests ] || { echo "GoogleTest is missing (Debian: libgtest-dev; .ci/run installs it)"; exit 1; }
ctest --test-dir build --output-on-failure -j 2

# The sanitizer build also checks the whole position state after every move and command.
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=ON -DCORVANE_CHECK=ON
cmake --build build-san -j "$JOBS"
ctest --test-dir build-san --output-on-failure -j 2

# Two minutes of generated command streams against that build; a fault fails the run
# and leaves its stream in build-san/fuzz (tools/fuzz_commands.py --minimise FILE).
# A stream may take a minute before it counts as a hang: the checked sanitizer build
# is slow, and a long stream of searches took 18 s on a loaded machine.
python3 tools/fuzz_commands.py --binary build-san/corvane --time 120 --lines 1000000 \
  --timeout 60 --no-minimise --out build-san/fuzz

# Whole games under a real interface: Corvane against Fairy-Max in xboard's match mode.
has() { command -v "$1" >/dev/null 2>&1 || [ -x "/usr/games/$1" ]; }
if has xvfb-run && has xboard && has fairymax; then
  tools/xboard_match.sh -n 4 -o build/match -b build/corvane -tc 0:10 -mps 40
  # The installed command as an interface starts it: from xboard's own folder, with
  # no working folder given, and never without its settings or book.
  rm -rf build/prefix
  cmake --install build --prefix build/prefix >/dev/null
  tools/xboard_match.sh -n 2 -o build/match-installed -c build/prefix/bin/corvane -tc 0:10 -mps 40
  if grep "Cannot open" build/match-installed/debug.log; then exit 1; fi
else
  echo "xboard, fairymax or xvfb-run not installed: match skipped"
fi
# The same through UCI, with polyglot between xboard and Corvane.
if has xvfb-run && has xboard && has fairymax && has polyglot; then
  tools/xboard_match.sh -u -n 4 -o build/match-uci -b build/corvane -tc 0:10 -mps 40
else
  echo "xboard, fairymax, polyglot or xvfb-run not installed: UCI match skipped"
fi
