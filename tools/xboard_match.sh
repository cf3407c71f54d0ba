#!/bin/sh
# Plays Corvane against Fairy-Max in xboard's match mode, headless under Xvfb, and
# checks the saved games with tools/check_pgn.py.
#
# Usage: tools/xboard_match.sh [-u] [-n GAMES] [-d DEPTH] [-p FENFILE] [-o OUTDIR]
#                              [-b BINARY | -c COMMAND] [XBOARD_TIME_OPTIONS...]
#   -u       Corvane speaks UCI, through the polyglot adapter (Debian package polyglot);
#            the draw and mate rules are then xboard's to apply, as UCI engines claim nothing
#   GAMES    number of games, colours alternating (default 10)
#   FENFILE  start positions, one FEN a line, each played twice with colours swapped
#            (xboard saves no game in which no move was made)
#   DEPTH    Corvane searches at most DEPTH plies a move ("sd"), on the clock as usual;
#            Fairy-Max stalls under xboard's own -depth, so it gets no depth limit
#   OUTDIR   where games.pgn, xboard.log and debug.log go (default build/match)
#   BINARY   the engine binary (default build/corvane), run in engine/
#   COMMAND  the installed corvane command instead (a path, or found on the PATH),
#            started with no working folder: it finds its own (under OUTDIR,
#            which is xboard's home here)
#   the time options default to 40 moves in 20 seconds: -tc 0:20 -mps 40
#   (for example "-st 0:01" for one second a move: xboard -st counts minutes).
# Needs xboard, fairymax and xvfb-run (Debian packages xboard, fairymax, xvfb).
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
GAMES=10
DEPTH=""
POSITIONS=""
OUTDIR="$REPO/build/match"
BINARY="$REPO/build/corvane"
COMMAND=""
UCI=""
while [ $# -ge 1 ]; do
  case $1 in
    -u) UCI=1; shift; continue ;;
    -n|-d|-p|-o|-b|-c) [ $# -ge 2 ] || break ;;
    *) break ;;
  esac
  case $1 in
    -n) GAMES=$2 ;;
    -d) DEPTH=$2 ;;
    -p) POSITIONS=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") ;;
    -o) OUTDIR=$2 ;;
    -b) BINARY=$2 ;;
    -c) COMMAND=$2 ;;
  esac
  shift 2
done
[ $# -eq 0 ] && set -- -tc 0:20 -mps 40
[ -n "$DEPTH" ] && set -- "$@" -firstInitString "new\nrandom\nsd $DEPTH\n"
[ -n "$POSITIONS" ] && set -- "$@" -loadPositionFile "$POSITIONS" -loadPositionIndex -2
# A game that stalls must not hold the match up for ever.
LIMIT=$((GAMES * 300))

XBOARD=$(command -v xboard || echo /usr/games/xboard)
FAIRYMAX=$(command -v fairymax || echo /usr/games/fairymax)
[ -n "$COMMAND" ] && BINARY=$(command -v "$COMMAND" || echo "$COMMAND")
for tool in "$XBOARD" "$FAIRYMAX" "$BINARY"; do
  [ -x "$tool" ] || { echo "missing: $tool"; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "missing: xvfb-run"; exit 2; }
# Without claims from the UCI side xboard ends drawn games by the rules itself.
RULES="-testClaims true -checkMates false -materialDraws false -trivialDraws false -ruleMoves 0 -repeatsToDraw 0"
if [ -n "$UCI" ]; then
  POLYGLOT=$(command -v polyglot || echo /usr/games/polyglot)
  [ -x "$POLYGLOT" ] || { echo "missing: $POLYGLOT"; exit 2; }
  set -- "$@" -fUCI -adapterCommand "$POLYGLOT -noini -ec \"%fcp\" -ed \"%fd\""
  RULES="-testClaims true -checkMates true -materialDraws true -trivialDraws false -ruleMoves 50 -repeatsToDraw 3"
fi

mkdir -p "$OUTDIR"
OUTDIR=$(cd "$OUTDIR" && pwd)
BINARY=$(cd "$(dirname "$BINARY")" && pwd)/$(basename "$BINARY")
rm -f "$OUTDIR/games.pgn" "$OUTDIR/debug.log"
# xboard runs in the output folder so that nothing it leaves behind lands elsewhere;
# the engine binary runs in engine/, where its settings and book are, and the
# installed command in its own folder under HOME. Fairy-Max gets its input through
# a filter that keeps from it the one line that can crash it.
if [ -n "$COMMAND" ]; then
  set -- -fcp "$BINARY" "$@"
  unset XDG_DATA_HOME
  rm -rf "$OUTDIR/.local/share/corvane"
else
  set -- -fcp "$BINARY" -fd "$REPO/engine" "$@"
fi
START=$(date +%s)
cd "$OUTDIR"
HOME="$OUTDIR" timeout -k 10 "$LIMIT" xvfb-run -a "$XBOARD" \
  -noGUI -xbuttons -xponder -xexit -soundProgram true -saveSettingsOnExit false -matchPause 1000 \
  -scp "python3 $REPO/tools/fairymax_filter.py $FAIRYMAX" \
  -matchGames "$GAMES" "$@" \
  $RULES -autoCallFlag true \
  -saveGameFile "$OUTDIR/games.pgn" -debug -nameOfDebugFile "$OUTDIR/debug.log" \
  >"$OUTDIR/xboard.log" 2>&1 || true
END=$(date +%s)
echo "$GAMES games in $((END - START)) s; games in $OUTDIR/games.pgn"
python3 "$REPO/tools/check_pgn.py" --engine Corvane --games "$GAMES" "$OUTDIR/games.pgn"
