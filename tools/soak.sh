#!/bin/sh
# Soak test: many fast games of Corvane against Fairy-Max in xboard's match mode,
# several matches at once (each one tools/xboard_match.sh), then every game checked
# with tools/check_pgn.py and every log searched for crashes and sanitizer reports.
#
# Usage: tools/soak.sh [-u] [-g GAMES] [-j PARALLEL] [-n BATCH] [-p FENFILE] [-o OUTDIR]
#                      [-b BINARY] [XBOARD_TIME_OPTIONS...]
#   -u        Corvane speaks UCI, through polyglot (as tools/xboard_match.sh -u)
#   GAMES     games in all (default 1000)
#   PARALLEL  matches running at once (default 3)
#   BATCH     games per match (default 40); a match that stalls costs only its batch
#   FENFILE   start positions, one FEN a line (default tests/data/positions.epd);
#             each batch takes the next BATCH/2 of them, each played with both colours
#   OUTDIR    where the batches, all.pgn and check.txt go (default build/soak)
#   BINARY    the engine binary (default build/corvane)
#   the time options default to 40 moves in 3 seconds: -tc 0:03 -mps 40
# Exits 1 when a game fails the check or a log holds a crash or sanitizer report.
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
GAMES=1000
PARALLEL=3
BATCH=40
POSITIONS="$REPO/tests/data/positions.epd"
OUTDIR="$REPO/build/soak"
BINARY="$REPO/build/corvane"
UCI=""
while [ $# -ge 1 ]; do
  case $1 in
    -u) UCI=-u; shift; continue ;;
    -g|-j|-n|-p|-o|-b) [ $# -ge 2 ] || break ;;
    *) break ;;
  esac
  case $1 in
    -g) GAMES=$2 ;;
    -j) PARALLEL=$2 ;;
    -n) BATCH=$2 ;;
    -p) POSITIONS=$2 ;;
    -o) OUTDIR=$2 ;;
    -b) BINARY=$2 ;;
  esac
  shift 2
done
[ $# -eq 0 ] && set -- -tc 0:03 -mps 40
BATCH=$(( (BATCH + 1) / 2 * 2 ))  # whole pairs of games
RUNS=$(( (GAMES + BATCH - 1) / BATCH ))
GAMES=$((RUNS * BATCH))
mkdir -p "$OUTDIR"
OUTDIR=$(cd "$OUTDIR" && pwd)
rm -rf "$OUTDIR"/run-*
# Only set-ups with play left in them: xboard saves no game that ends before a move,
# and bare-king endings are over at once.
awk '{ n = gsub(/[pnbrqkPNBRQK]/, "&", $1); if (n >= 12) print }' "$POSITIONS" >"$OUTDIR/start.fen"
FENS=$(grep -c . "$OUTDIR/start.fen")

# Worker w plays the batches w, w + PARALLEL, w + 2 PARALLEL, ...
worker() {
  r=$1
  shift
  while [ "$r" -lt "$RUNS" ]; do
    dir="$OUTDIR/run-$r"
    mkdir -p "$dir"
    first=$(( r * BATCH / 2 ))
    awk -v first="$first" -v n=$((BATCH / 2)) -v total="$FENS" \
      '{ line[NR - 1] = $0 } END { for (i = 0; i < n; i++) print line[(first + i) % total] }' \
      "$OUTDIR/start.fen" >"$dir/start.fen"
    "$REPO/tools/xboard_match.sh" $UCI -n "$BATCH" -p "$dir/start.fen" -o "$dir" -b "$BINARY" "$@" \
      >"$dir/match.txt" 2>&1 || true
    r=$((r + PARALLEL))
  done
}

START=$(date +%s)
w=0
while [ "$w" -lt "$PARALLEL" ]; do
  worker "$w" "$@" &
  w=$((w + 1))
done
wait
END=$(date +%s)

cat "$OUTDIR"/run-*/games.pgn >"$OUTDIR/all.pgn" 2>/dev/null || true
status=0
python3 "$REPO/tools/check_pgn.py" --engine Corvane --games "$GAMES" "$OUTDIR/all.pgn" \
  >"$OUTDIR/check.txt" || status=1
# Games Fairy-Max loses by its own fault are listed apart: on time (it plays on the same
# loaded machine), or by a false claim or an invalid move when the set-up's en-passant
# square or castling rights did not reach it. Every other failure fails the soak.
OPPONENT_FAULT="^ *[0-9]* Corvane.* 1-0 *{\(White wins on time\|False illegal-move claim\|Xboard: Forfeit due to invalid move\)\|^ *[0-9]* Fairy-Max.* 0-1 *{\(Black wins on time\|False illegal-move claim\|Xboard: Forfeit due to invalid move\)"
grep "FAIL\|expected" "$OUTDIR/check.txt" || true
if [ $status -ne 0 ] && ! grep "FAIL\|expected" "$OUTDIR/check.txt" | grep -v -q "$OPPONENT_FAULT"; then
  echo "the only failures are Fairy-Max's own"
  status=0
fi
# The engine's standard error reaches xboard's logs: crashes, sanitizer and checker reports.
if grep -l "AddressSanitizer\|runtime error\|position check failed\|Segmentation\|Aborted" \
     "$OUTDIR"/run-*/xboard.log "$OUTDIR"/run-*/debug.log 2>/dev/null; then
  echo "crash or sanitizer report in the logs above"
  status=1
fi
echo "$GAMES games in $RUNS batches, $PARALLEL at once, in $((END - START)) s; games in $OUTDIR/all.pgn"
tail -n 1 "$OUTDIR/check.txt"
exit $status
