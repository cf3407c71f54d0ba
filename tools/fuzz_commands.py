#!/usr/bin/env python3
"""Fuzzes the engine's command loop with generated command streams.

Usage: tools/fuzz_commands.py [--binary B] [--seed S] [--lines N] [--time SEC]
                              [--timeout SEC] [--out DIR] [--replay FILE] [--minimise FILE]

Each stream is a short session: protocol and developer commands with random,
missing, huge and negative arguments, set-ups from FENs both broken and odd but
legal, legal and illegal moves, side changes, take-backs and short searches, and
raw damage: long lines, NUL and CR bytes, blank lines, an end of input in the
middle of a line. Streams run through pipes against a build with the sanitizers
and the position checker (build-san, configured with CORVANE_CHECK=ON), most of
them written at once, some paced so that searches run before the next line.

A stream faults when the engine exits with a status other than 0, writes a
sanitizer or checker report, or does not finish within the timeout (a hang).
Each new fault is minimised line by line and saved in DIR with its report.
Exits 1 when a fault was found. --replay runs one saved stream; --minimise
minimises one.
"""

import argparse
import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import threading
import time

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
from check_pgn import FILES, Position  # noqa: E402

INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

# Legal but unusual set-ups: en passant, promotions, castling rights, no legal move,
# crowded boards, bare kings.
ODD_FENS = [
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
    "8/P6k/8/8/8/8/8/K7 w - - 0 1",
    "1n2k3/P7/8/8/8/8/7p/4K1N1 b - - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",            # stalemate
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",            # mate
    "k7/8/1K6/8/8/8/8/1R6 b - - 0 1",
    "8/8/8/8/8/8/8/K6k w - - 0 1",
    "8/8/4k3/8/8/3NK3/3N4/8 b - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -",
    "4k3/8/8/8/8/8/4p3/4K3 w - - 99 80",
    "4k3/8/8/8/8/8/8/4K2R w K - 150 200",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
    "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1",
    "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 2",
    "4k3/8/8/8/2Pp4/8/8/4K3 b - c3 0 2",
    "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
    "3k4/8/8/8/8/8/8/R2K3R w - - 0 1",
]

# Set-ups whose quiescence trees explode; the engine must still answer at once.
CROWDED_FENS = [
    "1qqqkqqq/qqqq4/8/8/8/8/QQQQ4/1QQQKQQQ w - - 0 1",
    "qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1",
    "1qqqkqqq/qqqq4/8/8/8/8/QQQQ4/1QQQKQQQ b - - 0 1",
    "8/PPPPPPPP/8/8/8/8/pppppppp/K6k w - - 0 1",
    "QQQQQQQQ/QQQQQQQk/8/8/8/8/8/K7 b - - 0 1",
    "kqqqqqqq/qqqqqqqq/8/8/8/8/8/K7 w - - 0 1",
]

PIECES = "pnbrqkPNBRQK"
NUMBERS_HUGE = ["2147483647", "2147483648", "-2147483648", "-2147483649", "9223372036854775807",
                "9223372036854775808", "-9223372036854775808", "99999999999999999999999",
                "18446744073709551616"]
NUMBERS_JUNK = ["", "x", "1e5", "0x10", "+5", "--3", "1.5", "-", "07", " ", "١"]


def read_fens(path, limit=None):
    """The FEN part of each line of an EPD file."""
    out = []
    try:
        with open(path) as f:
            for line in f:
                fields = line.split(";")[0].split()
                if len(fields) >= 4:
                    out.append(" ".join(fields[:6] if fields[4:5] and fields[4].isdigit() else fields[:4]))
    except OSError:
        pass
    return out[:limit] if limit else out


class Generator:
    """Makes command streams; follows the game roughly to offer legal moves."""

    def __init__(self, rng):
        self.rng = rng
        self.uci = False
        self.fens = ODD_FENS + read_fens(os.path.join(REPO, "tests/data/positions.epd")) + \
            read_fens(os.path.join(REPO, "tests/data/perft.epd"))
        self.reset(Position())

    def reset(self, pos):
        self.pos = pos           # the game position when known, else None
        self.history = []        # positions before each move of the game record
        self.record_empty = True

    # --- numbers and words -------------------------------------------------------------

    def number(self, small=range(0, 4)):
        r = self.rng.random()
        if r < 0.5:
            return str(self.rng.choice(small))
        if r < 0.65:
            return str(-self.rng.randint(1, 1000))
        if r < 0.8:
            return self.rng.choice(NUMBERS_HUGE)
        if r < 0.9:
            return self.rng.choice(NUMBERS_JUNK)
        return str(self.rng.randint(0, 100000))

    def maybe(self, text, p=0.8):
        return text if self.rng.random() < p else ""

    # --- positions ---------------------------------------------------------------------

    def random_placement(self):
        cells = [None] * 64
        kings = [1, 1] if self.rng.random() < 0.9 else [self.rng.randint(0, 2), self.rng.randint(0, 2)]
        for colour, n in enumerate(kings):
            for _ in range(n):
                cells[self.rng.randrange(64)] = "K" if colour else "k"
        for _ in range(self.rng.choice([0, 2, 5, 10, 20, 30, 34])):
            p = self.rng.choice("pnbrqPNBRQ")
            sq = self.rng.randrange(64)
            if cells[sq] is None:
                cells[sq] = p
        ranks = []
        for r in range(8):
            text, empty = "", 0
            for f in range(8):
                c = cells[8 * r + f]
                if c is None:
                    empty += 1
                    continue
                if empty:
                    text += str(empty)
                empty = 0
                text += c
            ranks.append(text + (str(empty) if empty else ""))
        return "/".join(ranks)

    def random_fen(self):
        side = self.rng.choice(["w", "b", "w", "b", "x", "W", ""])
        rights = "".join(self.rng.sample("KQkq", self.rng.randint(0, 4))) or "-"
        if self.rng.random() < 0.1:
            rights = self.rng.choice(["KQkz", "K-", "KKKK", "abc", ""])
        ep = "-"
        if self.rng.random() < 0.3:
            ep = self.rng.choice(FILES) + self.rng.choice("123456789")
        if self.rng.random() < 0.05:
            ep = self.rng.choice(["i3", "e", "3", "--", "e33"])
        tail = " ".join(self.number(range(0, 120)) for _ in range(self.rng.randint(0, 3)))
        return " ".join(x for x in (self.random_placement(), side, rights, ep, tail) if x)

    def broken_fen(self):
        fen = self.rng.choice(self.fens)
        ops = self.rng.randint(1, 3)
        for _ in range(ops):
            i = self.rng.randrange(len(fen) + 1)
            kind = self.rng.randrange(8)
            if kind == 0:
                fen = fen[:i] + fen[i + 1:]
            elif kind == 1:
                fen = fen[:i] + self.rng.choice("pnbrqkPNBRQK12345678/9X -;\t0") + fen[i:]
            elif kind == 2:
                fen = fen[:i]
            elif kind == 3:
                fen = fen.replace("/", "/" + self.rng.choice(["8/", "p", "9", "", "K"]), 1)
            elif kind == 4:
                fen = fen.replace(" ", "  ", 1)
            elif kind == 5:
                fen = fen.replace("8", self.rng.choice(["9", "0", "44", "71"]), 1)
            elif kind == 6:
                fen = fen + " " + self.rng.choice(["e3", "KQkq", "w", "0 1", "x" * 100])
            else:
                fen = fen.split(" ")[0] + "/" + fen.split(" ")[0] + " w - -"
        return fen

    def fen(self):
        r = self.rng.random()
        if r < 0.45:
            fen = self.rng.choice(self.fens)
        elif r < 0.7:
            fen = self.random_fen()
        else:
            fen = self.broken_fen()
        return fen

    def track_setboard(self, fen):
        try:
            pos = Position.from_fen(fen)
            placement = fen.split()[0]
            if (placement.count("/") == 7 and fen.split()[1] in ("w", "b") and
                    all(0 <= f < 8 and 0 <= r < 8 for f, r in pos.board) and
                    sorted(p for p in pos.board.values() if p in "Kk") == ["K", "k"]):
                self.reset(pos)
                return
        except Exception:
            pass
        self.pos = None  # refused or not understood: the engine's position is unknown

    # --- moves -------------------------------------------------------------------------

    def move_text(self, move):
        (f, r), (tf, tr), promo = move
        text = "%s%d%s%d" % (FILES[f], r + 1, FILES[tf], tr + 1)
        return text + (promo.lower() if promo else "")

    def some_move(self):
        """A legal move when the game is followed, else a plausible or broken one."""
        if self.pos is not None and self.rng.random() < 0.85:
            try:
                moves = self.pos.legal_moves()
            except Exception:
                moves = []
            if moves and all(0 <= x < 8 for m in moves for sq in m[:2] for x in sq):
                move = self.rng.choice(moves)
                text = self.move_text(move)
                if self.rng.random() < 0.05:
                    text = text.upper()
                self.history.append(self.pos)
                self.pos = self.pos.play(move)
                self.record_empty = False
                return text
        self.record_empty = False
        r = self.rng.random()
        if r < 0.6:
            text = "%s%d%s%d" % (self.rng.choice(FILES), self.rng.randint(1, 8),
                                 self.rng.choice(FILES), self.rng.randint(1, 8))
            return text + self.maybe(self.rng.choice("qrbnkpx"), 0.15)
        return self.rng.choice(["e1g1", "e8c8", "O-O", "a7a8q", "h2h1n", "e2e4", "e7e5", "bad",
                                "a1", "e2e4e5", "abcdh", "e2-e4", "12345", "hhhh", "a9a9"])

    # --- commands ----------------------------------------------------------------------

    def side_change(self, word):
        """'white' or 'black'; the game record starts afresh."""
        lines = []
        if self.pos is not None:
            self.pos.white = word == "white"
            self.pos.ep = None
        lines.append(word)
        self.history = []
        self.record_empty = True
        return lines

    def take_back(self, count):
        if len(self.history) >= count:
            for _ in range(count):
                self.pos = self.history.pop()
        elif self.pos is not None and self.history:
            self.pos = None
        self.record_empty = not self.history and self.pos is not None and self.record_empty
        return ["undo" if count == 1 else "remove"]

    def search_limit(self):
        r = self.rng.random()
        if r < 0.6:
            return "sd " + str(self.rng.randint(1, 3))
        if r < 0.85:
            return "st " + self.rng.choice(["0", "1", "0", "1"])
        return self.rng.choice(["sd", "st", "sd " + self.number(), "st " + self.number()])

    def engine_moves(self, lines):
        self.pos = None  # the engine's reply is not followed
        self.record_empty = False
        return lines

    def command(self):
        g = self.rng
        if self.uci and g.random() < 0.7:
            return self.uci_command()
        c = g.randrange(100)
        if c < 22:
            return [self.some_move()]
        if c < 26:
            fen = self.fen()
            self.track_setboard(fen)
            return ["setboard " + fen]
        if c < 28:
            if g.random() < 0.5:
                fen = g.choice(CROWDED_FENS)
                self.track_setboard(fen)
                return ["setboard " + fen, self.search_limit(), g.choice(["go", "hint"])]
            self.reset(Position())
            return ["new"]
        if c < 31:
            return self.side_change(g.choice(["white", "black"]))
        if c < 35:
            return self.take_back(1 if g.random() < 0.6 else 2)
        if c < 38:
            return ["force"]
        if c < 44:
            return self.engine_moves([self.search_limit(), g.choice(["go", "g", "go", "hint"])])
        if c < 46:
            return self.engine_moves([self.search_limit(), "analyze"] +
                                     [self.some_move() for _ in range(g.randint(0, 2))] +
                                     [g.choice(["exit", ".", "undo", "new", "force"])])
        if c < 48:
            return [g.choice(["?", ".", "exit", "hint", "result 1-0 {White mates}", "result *"])]
        if c < 52:
            return [g.choice(["time", "otim"]) + self.maybe(" " + self.number(range(0, 10000)))]
        if c < 54:
            return ["level " + " ".join([self.number(range(0, 60)),
                                         g.choice(["0:05", "5", "1:30", "0", "x", "-1:-1", ""]),
                                         self.number(range(0, 10))])[:g.randint(5, 40)]]
        if c < 57:
            return ["ping" + self.maybe(" " + self.number(range(0, 100)))]
        if c < 60:
            return [g.choice(["eval", "d", "list", "hist", "tally", "hash", "pst", "post", "nopost",
                              "computer", "random", "hard", "easy", "xboard", "protover 2",
                              "protover", "accepted setboard", "name Fuzzer", "bench", "flip"])]
        if c < 62:
            # Deep counts run for minutes by design and read no input.
            depth = g.choice(["0", "1", "2", "3", "-1", "-5", "x", ""] + NUMBERS_HUGE[2:4] + NUMBERS_HUGE[6:7])
            return ["perft" + self.maybe(" " + depth)]
        if c < 63:
            return [g.choice(["hashsize", "ehashsize"]) + self.maybe(" " + g.choice(
                ["1", "2", "4", "0", "-1", "1025", "x"] + NUMBERS_HUGE))]
        if c < 64:
            name = g.choice(["bk", "stress", "nosuch", "../x", "a" * g.randint(40, 80), "", "flip"])
            return ["runsuite " + name + self.maybe(" " + self.number(range(0, 5))) +
                    self.maybe(" " + self.number(range(0, 3)))]
        if c < 65:
            # The symmetry test, the stress suite and self-play take a second or more.
            self.pos = None
            if g.random() < 0.8:
                return [g.choice(["bench", "flip"])]
            return [g.choice(["test", "stress", "self" if g.random() < 0.3 else "bench"])]
        if c < 70:
            return self.uci_command()
        if c < 75:
            return [self.noise()]
        if c < 80:
            return [self.search_limit()]
        if c < 85:
            return [g.choice(["new", "force", "go", "undo", "remove", "white", "black", "setboard"])
                    + " " + self.number()]
        return [self.some_move()]

    def walk(self, pos, plies):
        """The texts of up to `plies` random legal moves from pos."""
        out = []
        for _ in range(plies):
            try:
                moves = pos.legal_moves()
            except Exception:
                break
            if not moves:
                break
            move = self.rng.choice(moves)
            out.append(self.move_text(move))
            pos = pos.play(move)
        return out

    def uci_position(self):
        g = self.rng
        r = g.random()
        if r < 0.45:
            head, pos = "position startpos", Position()
        elif r < 0.8:
            fen = g.choice(self.fens)
            head, pos = "position fen " + fen, None
            try:
                pos = Position.from_fen(fen)
            except Exception:
                pass
        else:
            return g.choice(["position", "position fen", "position startpos moves",
                             "position fen " + self.fen(), "position fen " + self.fen() + " moves e2e4",
                             "position startpos moves e2e4 e2e4", "position moves e2e4",
                             "position startpos moves " + " ".join(self.some_move() for _ in range(4))])
        moves = self.walk(pos, g.choice([0, 1, 2, 5, 12, 40, 150])) if pos else []
        if moves and g.random() < 0.15:
            moves.insert(g.randrange(len(moves)), g.choice(["e2e5", "a1a1", "xyz", "e7e8q"]))
        return head + (" moves " + " ".join(moves) if moves or g.random() < 0.3 else "")

    def uci_command(self):
        g = self.rng
        self.pos = None
        r = g.random()
        if r < 0.35:
            return [self.uci_position()]
        if r < 0.6:
            return [g.choice(["go depth " + g.choice(["1", "2", "3", "0", "-1", ""] + NUMBERS_HUGE[:2]),
                              "go movetime " + self.number(range(1, 50)),
                              "go wtime %s btime %s winc %s binc %s movestogo %s" % (
                                  self.number(range(10, 500)), self.number(range(10, 500)),
                                  self.number(range(0, 20)), self.number(range(0, 20)),
                                  self.number(range(1, 40))),
                              "go infinite", "go ponder", "go nodes " + self.number(range(1, 1000)),
                              "go", "go mate 2", "go searchmoves e2e4 d2d4", "go depth 2 movetime 5"])]
        return [g.choice([
            "uci", "isready", "ucinewgame", "stop", "ponderhit", "quit" if g.random() < 0.05 else "isready",
            "setoption name Hash value " + self.number(range(1, 4)),
            "setoption name Ponder value " + g.choice(["true", "false", "x"]),
            "setoption name OwnBook value " + g.choice(["true", "false"]),
            "setoption name Nonsense value 3", "setoption", "setoption name", "debug on", "debug off",
            "register later", "d", "eval", "perft 2",
        ])]

    def noise(self):
        g = self.rng
        r = g.randrange(8)
        if r == 0:
            return "".join(g.choice("abcdefgh12345678 ") for _ in range(g.randint(256, 1200)))
        if r == 1:
            return "ping 1\0" + "x" * g.randint(0, 20)
        if r == 2:
            return "\0" * g.randint(1, 5)
        if r == 3:
            return " " * g.randint(1, 300)
        if r == 4:
            return "".join(chr(g.randrange(1, 256)) for _ in range(g.randint(1, 60)))
        if r == 5:
            return "\t" + g.choice(["new", "go", "d", "sd 2"])
        if r == 6:
            return "setboard " + "/".join(["8"] * g.randint(0, 40))
        return "e2e4" + "\0" + "e7e5"

    # --- streams -----------------------------------------------------------------------

    def stream(self, length):
        """A list of lines (without their newlines) and how the stream ends."""
        self.reset(Position())
        lines = []
        self.uci = self.rng.random() < 0.15
        if self.uci:
            lines.append("uci")
        elif self.rng.random() < 0.8:
            lines.append("xboard")
            if self.rng.random() < 0.7:
                lines.append("protover 2")
        while len(lines) < length:
            lines.extend(self.command())
        if self.rng.random() < 0.05:
            lines.insert(self.rng.randrange(len(lines)), self.rng.choice(["quit", "q"]))
        for i, line in enumerate(lines):
            if line.split()[:1] in (["quit"], ["q"]):
                lines = lines[:i + 1]
                break
        ending = self.rng.choice(["newline"] * 6 + ["mid-line", "quit"])
        return lines, ending


def encode(lines, ending, rng=None):
    """The bytes of a stream; some lines end in CR LF."""
    out = bytearray()
    for i, line in enumerate(lines):
        out += line.encode("latin-1", "replace")
        last = i == len(lines) - 1
        if last and ending == "mid-line":
            break
        out += b"\r\n" if rng and rng.random() < 0.03 else b"\n"
    if ending == "quit":
        out += b"quit\n"
    return bytes(out)


SEARCH_WORDS = {"go", "g", "hint", "analyze", "white", "black", "self", "test", "stress", "runsuite"}

REPORT_PATTERNS = [
    (re.compile(r"ERROR: AddressSanitizer: ([\w-]+)"), "asan"),
    (re.compile(r"ERROR: LeakSanitizer"), "leak"),
    (re.compile(r"([\w/.]+:\d+):\d+: runtime error: (.*)"), "ubsan"),
    (re.compile(r"([\w/.]+:\d+): position check failed: (.*)"), "check"),
]


def signature(rc, err, hung):
    """A short name of the fault, stable over the inputs that show it; None when none."""
    if hung:
        return "hang"
    for pattern, kind in REPORT_PATTERNS:
        m = pattern.search(err)
        if m:
            detail = " ".join(g for g in m.groups() if g)
            if kind == "asan":
                frame = re.search(r"#\d+ 0x[0-9a-f]+ in (\S+) (\S*src/\S+)", err)
                if frame:
                    detail += " in %s %s" % (frame.group(1), os.path.basename(frame.group(2)))
            return "%s: %s" % (kind, re.sub(r"^.*/(src/)", r"\1", detail))
    if rc != 0:
        return "exit status %d" % rc
    return None


def run_stream(binary, data, paced, timeout, workdir):
    """Runs one stream; returns (exit status, standard error, hung)."""
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:symbolize=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    proc = subprocess.Popen([binary], cwd=workdir, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, env=env)
    err = []
    reader = threading.Thread(target=lambda: err.append(proc.stderr.read()))
    reader.start()
    deadline = time.monotonic() + timeout
    try:
        if paced:
            for line in data.splitlines(keepends=True):
                proc.stdin.write(line)
                proc.stdin.flush()
                words = line.split()
                if words and words[0].decode("latin-1") in SEARCH_WORDS:
                    time.sleep(0.03)
                if time.monotonic() > deadline:
                    break
        else:
            proc.stdin.write(data)
        proc.stdin.close()
    except (BrokenPipeError, OSError):
        pass
    hung = False
    try:
        proc.wait(timeout=max(0.1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        hung = True
        proc.kill()
        proc.wait()
    reader.join()
    return proc.returncode, (err[0] if err else b"").decode("latin-1"), hung


def split_stream(data):
    return data.split(b"\n")


def join_stream(parts):
    return b"\n".join(parts)


def minimise(binary, data, paced, timeout, workdir, sig, budget=300):
    """Drops chunks, then single lines, while the same fault still shows."""
    parts = split_stream(data)
    runs = 0

    def still(candidate):
        nonlocal runs
        runs += 1
        rc, err, hung = run_stream(binary, join_stream(candidate), paced, timeout, workdir)
        return signature(rc, err, hung) == sig

    if sig == "hang":
        budget = min(budget, 24)  # each try waits for the whole timeout
    chunk = max(1, len(parts) // 2)
    while chunk >= 1 and runs < budget:
        i, changed = 0, False
        while i < len(parts) and runs < budget:
            candidate = parts[:i] + parts[i + chunk:]
            if candidate and still(candidate):
                parts, changed = candidate, True
            else:
                i += chunk
        if not changed:
            chunk //= 2
    return join_stream(parts)


def save_fault(outdir, sig, data, original, paced, err):
    os.makedirs(outdir, exist_ok=True)
    name = hashlib.sha1(sig.encode()).hexdigest()[:10]
    with open(os.path.join(outdir, name + ".in"), "wb") as f:
        f.write(data)
    with open(os.path.join(outdir, name + ".orig"), "wb") as f:
        f.write(original)
    with open(os.path.join(outdir, name + ".txt"), "w") as f:
        f.write("%s\npaced: %s\n\n%s" % (sig, paced, err[-4000:]))
    return os.path.join(outdir, name + ".in")


def make_workdir(out):
    """A working folder beside the fault files: the engine's book and test files, and
    small tables, since every set-up clears them; the suites sit in ../tests as usual."""
    root = os.path.abspath(out)
    workdir = os.path.join(root, "engine")
    os.makedirs(os.path.join(workdir, "tests"), exist_ok=True)
    shutil.copy(os.path.join(REPO, "engine", "obook.txt"), workdir)
    shutil.copy(os.path.join(REPO, "engine", "tests", "flip.epd"), os.path.join(workdir, "tests"))
    with open(os.path.join(workdir, "settings.ini"), "w") as f:
        f.write("hashsize=1\nehashsize=1\n")
    suites = os.path.join(root, "tests")
    if not os.path.exists(suites):
        os.symlink(os.path.join(REPO, "tests"), suites)
    return workdir


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(REPO, "build-san/corvane"))
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--lines", type=int, default=100000, help="budget of lines in all")
    parser.add_argument("--time", type=float, default=120, help="budget of seconds in all")
    parser.add_argument("--timeout", type=float, default=20, help="seconds a stream may take")
    parser.add_argument("--stream-lines", type=int, default=300, help="longest stream")
    parser.add_argument("--paced", type=float, default=0.1, help="share of paced streams")
    parser.add_argument("--out", default=os.path.join(REPO, "build/fuzz"))
    parser.add_argument("--replay", help="run one saved stream and print its fault")
    parser.add_argument("--minimise", help="minimise one saved stream")
    parser.add_argument("--no-minimise", action="store_true")
    args = parser.parse_args()
    workdir = make_workdir(args.out)
    args.binary = os.path.abspath(args.binary)
    if not os.access(args.binary, os.X_OK):
        sys.exit("no engine binary: %s" % args.binary)

    if args.replay or args.minimise:
        data = open(args.replay or args.minimise, "rb").read()
        paced = False
        rc, err, hung = run_stream(args.binary, data, paced, args.timeout, workdir)
        sig = signature(rc, err, hung)
        print(sig or "no fault")
        if sig and args.minimise:
            small = minimise(args.binary, data, paced, args.timeout, workdir, sig)
            sys.stdout.write(small.decode("latin-1") + "\n")
        sys.exit(1 if sig else 0)

    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    gen = Generator(rng)
    start = time.monotonic()
    streams = lines_run = 0
    faults = {}
    next_report = start + 60
    while lines_run < args.lines and time.monotonic() - start < args.time:
        if time.monotonic() > next_report:
            next_report = time.monotonic() + 60
            print("%d streams, %d lines in %.0f s, %d fault(s)" % (
                streams, lines_run, time.monotonic() - start, len(faults)), flush=True)
        lines, ending = gen.stream(rng.randint(5, args.stream_lines))
        data = encode(lines, ending, rng)
        paced = rng.random() < args.paced
        rc, err, hung = run_stream(args.binary, data, paced, args.timeout, workdir)
        streams += 1
        lines_run += data.count(b"\n") + (0 if data.endswith(b"\n") else 1)
        sig = signature(rc, err, hung)
        if not sig:
            continue
        if sig in faults:
            faults[sig][0] += 1
            continue
        print("fault in stream %d: %s" % (streams, sig), flush=True)
        small = data if args.no_minimise else minimise(args.binary, data, paced, args.timeout, workdir, sig)
        path = save_fault(args.out, sig, small, data, paced, err)
        faults[sig] = [1, path]
        print("  minimised to %d lines: %s" % (small.count(b"\n") + 1, path), flush=True)
    elapsed = time.monotonic() - start
    print("seed %d: %d streams, %d lines in %.0f s; %d distinct fault(s)" % (
        seed, streams, lines_run, elapsed, len(faults)))
    for sig, (count, path) in sorted(faults.items()):
        print("  %4d x %s  (%s)" % (count, sig, path))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
