#!/usr/bin/env python3
"""Measures how far short searches overrun their budget.

Usage: tools/budget_overrun.py [--binary B] [--clock CS] [--count N] FILE.epd

For each position of the file (its first four fields) the engine, in xboard mode,
gets a new game, the position, both clocks at CS centiseconds and "go". The budget
is the maxtime of the "move=" line; the time used runs from sending "go" to the
"move " line, and the time to the "move=" line is that of the root filter. With
the engine's 100 ms margin a clock of 38 gives an 11 ms budget, 60 gives 20 ms.
Prints the medians, the 90th percentiles and the largest values, and the worst
positions. Positions that end the game before a search are skipped.
"""

import argparse
import os
import re
import statistics
import subprocess
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESULTS = ("1-0", "0-1", "1/2")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default=os.path.join(REPO, "build", "corvane"))
    ap.add_argument("--clock", default="45", help="both clocks, in centiseconds")
    ap.add_argument("--count", type=int, default=300, help="positions at most")
    ap.add_argument("epd")
    args = ap.parse_args()
    fens = []
    with open(args.epd) as f:
        for line in f:
            fields = line.split(";")[0].split()
            if len(fields) >= 4:
                fens.append(" ".join(fields[:4]))
    fens = fens[:args.count]

    p = subprocess.Popen([args.binary], cwd=os.path.join(REPO, "engine"), stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(line):
        p.stdin.write(line + "\n")
        p.stdin.flush()

    def until(*prefixes):
        while True:
            line = p.stdout.readline()
            if not line:
                raise SystemExit("the engine ended its output")
            if line.startswith(prefixes):
                return line

    send("xboard")
    rows = []
    for i, fen in enumerate(fens):
        for line in ("new", "force", "setboard " + fen + " 0 1", "ping %d" % i):
            send(line)
        until("pong %d" % i)
        send("time " + args.clock)
        send("otim " + args.clock)
        start = time.monotonic()
        send("go")
        line = until("move=", *RESULTS)
        filtered = time.monotonic()
        if not line.startswith("move="):
            continue
        budget = int(re.search(r"maxtime=(-?\d+)", line).group(1))
        if not until("move ", *RESULTS).startswith("move "):
            continue
        done = time.monotonic()
        rows.append((budget, 1000 * (filtered - start), 1000 * (done - start), fen))
    send("quit")
    p.wait()
    if not rows:
        raise SystemExit("no position searched")

    def summary(name, values):
        values = sorted(values)
        print("%-24s median %6.1f  p90 %6.1f  max %6.1f ms" % (
            name, statistics.median(values), values[int(0.9 * len(values))], values[-1]))

    print("%d positions, budget %d to %d ms" % (len(rows), min(r[0] for r in rows), max(r[0] for r in rows)))
    summary("filter (go to move=)", [r[1] for r in rows])
    summary("used (go to move)", [r[2] for r in rows])
    summary("overrun (used - budget)", [r[2] - r[0] for r in rows])
    for r in sorted(rows, key=lambda r: r[0] - r[2])[:3]:
        print("  %5.1f ms over a %d ms budget (filter %.1f ms): %s" % (r[2] - r[0], r[0], r[1], r[3]))


if __name__ == "__main__":
    main()
