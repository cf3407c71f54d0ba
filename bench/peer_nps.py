#!/usr/bin/env python3
"""Nodes per second of Corvane and other engines on the eight peer positions.

Each engine in turn thinks a fixed time on every position, pinned to one core; the
speed of a search is the nodes over the time of its last thinking line, and an
engine's figure for a position is the median of its runs. With --interleave the engines
take turns run by run rather than engine by engine.

    bench/peer_nps.py --core 3 --seconds 5 --runs 3 build/corvane hoichess uci:glaurung \
        "uci:gnuchess -u" "uci:stockfish;Use NNUE=false"

An engine is spoken to in xboard unless its name has the prefix "uci:". After the
command, arguments may follow, and after ";" UCI options as Name=value pairs.
"""
import argparse
import os
import re
import statistics
import subprocess
import threading

POSITIONS = [
    ("open1", "r1bqkb1r/pp2pppp/2n2n2/2pp4/3P4/5NP1/PPP1PPBP/RNBQK2R w KQkq -"),
    ("open2", "rnbq1rk1/p1p1bpp1/1p3n1p/3p4/3P3B/2N1PN2/PP3PPP/R2QKB1R w KQ -"),
    ("mid1", "r4rk1/2pqb1pp/p1n1p3/1p1pP3/4R3/1BP5/PP3PPP/RNBQ2K1 b - -"),
    ("mid2", "r7/ppp3kp/2bn4/4qp2/2B1pR2/2P1Q2P/P5P1/5RK1 w - -"),
    ("mid3", "r1b1rk2/p1pq2p1/1p1b1p1p/n2P4/2P1NP2/P2B1R2/1BQ3PP/R6K w - -"),
    ("end1", "8/4bBpp/3p4/P6P/2PN2p1/3k1b2/P7/6K1 w - -"),
    ("end2", "r5k1/3n1ppp/1p6/3p1p2/3P1B2/r3P2P/PR3PP1/2R3K1 b - -"),
    ("end3", "8/5k1p/8/5K2/5P1P/8/8/8 b - -"),
]

# xboard thinking line: depth score time(centiseconds) nodes pv
XBOARD_POST = re.compile(r"^\s*(\d+)[.&]?\s+(-?\d+)\s+(\d+)\s+(\d+)\s")


def run_engine(cmd, core, commands, wait_for, timeout):
    """Feeds the commands, collects output until a line starts with wait_for; the
    engine runs in the directory of its settings (engine/ beside a build of Corvane)."""
    program = os.path.abspath(cmd[0]) if os.sep in cmd[0] else cmd[0]
    cwd = os.path.join(os.path.dirname(program), "..", "engine")
    proc = subprocess.Popen(["taskset", "-c", str(core), program] + cmd[1:], stdin=subprocess.PIPE,
                            cwd=cwd if os.path.isdir(cwd) else None,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
    lines = []
    done = threading.Event()

    def reader():
        for line in proc.stdout:
            lines.append(line)
            if line.startswith(wait_for):
                done.set()
                return
        done.set()

    t = threading.Thread(target=reader, daemon=True)
    t.start()
    proc.stdin.write(commands)
    proc.stdin.flush()
    done.wait(timeout)
    try:
        proc.stdin.write("quit\n")
        proc.stdin.flush()
    except BrokenPipeError:
        pass
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
    return lines


def nps_xboard(cmd, core, fen, seconds):
    setup = (f"xboard\nprotover 2\npost\nhard\nnew\nforce\nsetboard {fen} 0 1\n"
             f"st {seconds}\ngo\n")
    last = None
    for line in run_engine(cmd, core, setup, "move ", seconds * 4 + 10):
        m = XBOARD_POST.match(line)
        if m and int(m.group(3)) > 0:
            last = (int(m.group(4)), int(m.group(3)) / 100)
    return last[0] / last[1] if last else None


def nps_uci(cmd, core, fen, seconds, options=()):
    # One search thread: a helper thread would share the pinned core.
    settings = "".join(f"setoption name {name} value {value}\n" for name, value in options)
    setup = (f"uci\nsetoption name Threads value 1\n{settings}isready\nucinewgame\n"
             f"position fen {fen} 0 1\ngo movetime {seconds * 1000}\n")
    last = None
    for line in run_engine(cmd, core, setup, "bestmove", seconds * 4 + 10):
        n, t = re.search(r" nodes (\d+)", line), re.search(r" time (\d+)", line)
        if line.startswith("info") and n and t and int(t.group(1)) > 0:
            last = (int(n.group(1)), int(t.group(1)) / 1000)
    return last[0] / last[1] if last else None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--core", type=int, default=0)
    ap.add_argument("--seconds", type=int, default=5)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--interleave", action="store_true",
                    help="go round the engines for every run instead of one engine after another")
    ap.add_argument("engines", nargs="+")
    args = ap.parse_args()

    engines = []
    for engine in args.engines:
        uci = engine.startswith("uci:")
        command, *option_texts = (engine[4:] if uci else engine).split(";")
        engines.append((uci, command.split(), [tuple(o.split("=", 1)) for o in option_texts]))

    def measure(engine, fen):
        uci, cmd, options = engine
        return nps_uci(cmd, args.core, fen, args.seconds, options) if uci else nps_xboard(cmd, args.core, fen, args.seconds)

    # runs[e][p]: the speeds of engine e on position p. With --interleave every run of a
    # position goes round all engines before the next, so that a change in the machine's
    # load falls on every engine alike.
    runs = [[[] for _ in POSITIONS] for _ in engines]
    if args.interleave:
        for p, (_, fen) in enumerate(POSITIONS):
            for _ in range(args.runs):
                for e, engine in enumerate(engines):
                    runs[e][p].append(measure(engine, fen))
    print("| engine | median nps | middlegames | " + " | ".join(p for p, _ in POSITIONS) + " |")
    print("|---" * (3 + len(POSITIONS)) + "|")
    for e, engine in enumerate(engines):
        if not args.interleave:
            for p, (_, fen) in enumerate(POSITIONS):
                runs[e][p] = [measure(engine, fen) for _ in range(args.runs)]
        rates = []
        for p in range(len(POSITIONS)):
            done = [r for r in runs[e][p] if r]
            rates.append(statistics.median(done) if done else 0.0)
        mids = [r for (name, _), r in zip(POSITIONS, rates) if name.startswith("mid")]
        m = lambda x: f"{x / 1e6:.2f} M"
        print(f"| {engine[1][0].split('/')[-1]} | {m(statistics.median(rates))} | "
              f"{m(min(mids))}-{m(max(mids))} | " + " | ".join(f"{r / 1e6:.2f}" for r in rates) + " |",
              flush=True)

if __name__ == "__main__":
    main()
