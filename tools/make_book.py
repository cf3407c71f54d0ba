#!/usr/bin/env python3
"""Builds the opening book engine/obook.txt from the lichess-org/chess-openings data.

Usage: tools/make_book.py OPENINGS_DIR [OUTPUT]

OPENINGS_DIR holds a.tsv .. e.tsv (columns eco, name, pgn) and openings-uci.txt
(the same lines, one a row in the order of the tsv rows, as coordinate moves).
OUTPUT defaults to engine/obook.txt beside this script's folder.

The book keeps the established openings only: the engine picks among every
book move of a position, so one line of an unsound sideline would make it play
that sideline. Each line is cut at MAX_PLIES half-moves, lines shorter than
MIN_PLIES are dropped, and a line that is the start of another kept line is
dropped too, since the longer line marks the same positions.
"""

import os
import sys

MIN_PLIES = 8    # shorter lines leave the engine out of book too soon
MAX_PLIES = 16   # deeper moves of a named line add little and narrow the choice

# Opening families (the name before the colon) that the book plays.
SOUND_FAMILIES = {
    "Alekhine Defense", "Benko Gambit", "Benko Gambit Accepted", "Benko Gambit Declined",
    "Benoni Defense", "Bishop's Opening", "Bogo-Indian Defense", "Caro-Kann Defense",
    "Catalan Opening", "Colle System", "Dutch Defense", "English Opening",
    "Four Knights Game", "French Defense", "Grünfeld Defense", "Indian Defense",
    "Italian Game", "King's Indian Attack", "King's Indian Defense", "King's Knight Opening",
    "King's Pawn Game", "London System", "Modern Defense", "Neo-Grünfeld Defense",
    "Nimzo-Indian Defense", "Nimzo-Larsen Attack", "Old Indian Defense", "Petrov's Defense",
    "Philidor Defense", "Pirc Defense", "Queen's Gambit", "Queen's Gambit Accepted",
    "Queen's Gambit Declined", "Queen's Indian Accelerated", "Queen's Indian Defense",
    "Queen's Pawn Game", "Réti Opening", "Richter-Veresov Attack", "Ruy Lopez",
    "Scandinavian Defense", "Scotch Game", "Semi-Slav Defense", "Semi-Slav Defense Accepted",
    "Sicilian Defense", "Slav Defense", "Tarrasch Defense", "Three Knights Opening",
    "Torre Attack", "Trompowsky Attack", "Vienna Game", "Zukertort Opening",
}

# Gambit variations played at master level; any other gambit variation is a sideline
# that the book leaves out.
SOUND_GAMBITS = {
    "Budapest Gambit", "Budapest Gambit Accepted", "Evans Gambit", "Evans Gambit Accepted",
    "Evans Gambit Declined", "Göring Gambit", "Milner-Barry Gambit", "Scotch Gambit",
    "Smith-Morra Gambit", "Smith-Morra Gambit Accepted", "Smith-Morra Gambit Declined",
    "Staunton Gambit", "Staunton Gambit Accepted", "Vienna Gambit",
}

TSV_FILES = ["a.tsv", "b.tsv", "c.tsv", "d.tsv", "e.tsv"]


def read_names(folder):
    """The opening name of every tsv data row, in the order of openings-uci.txt."""
    names = []
    for name in TSV_FILES:
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            rows = f.read().splitlines()[1:]
        names.extend(row.split("\t")[1] for row in rows if row.strip())
    return names


def is_sound(name):
    """Whether a named line belongs to the openings the book plays."""
    family, _, variation = name.partition(":")
    family = family.split(",")[0].strip()
    if family not in SOUND_FAMILIES:
        return False
    if "Trap" in variation:
        return False
    parts = [part.strip() for part in variation.split(",")]
    return all(part in SOUND_GAMBITS for part in parts if "ambit" in part)


def is_book_move(move):
    """A book move is four characters: from-file, from-rank, to-file, to-rank."""
    return (len(move) == 4 and move[0] in "abcdefgh" and move[2] in "abcdefgh"
            and move[1] in "12345678" and move[3] in "12345678")


def book_lines(folder):
    """The lines of the book, sorted, none the start of another."""
    names = read_names(folder)
    with open(os.path.join(folder, "openings-uci.txt"), encoding="utf-8") as f:
        moves = [row.split() for row in f.read().splitlines()]
    if len(names) != len(moves):
        sys.exit("openings-uci.txt has %d rows, the tsv files %d" % (len(moves), len(names)))
    lines = set()
    for name, line in zip(names, moves):
        if not is_sound(name):
            continue
        # A promotion needs a letter that the book format has no room for.
        line = line[:MAX_PLIES]
        for k, move in enumerate(line):
            if not is_book_move(move):
                line = line[:k]
                break
        if len(line) >= MIN_PLIES:
            lines.add(tuple(line))
    ordered = sorted(lines)
    # In sorted order a line's extensions follow it directly.
    kept = []
    for i, line in enumerate(ordered):
        following = ordered[i + 1] if i + 1 < len(ordered) else ()
        if following[:len(line)] != line:
            kept.append(line)
    return kept


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: make_book.py OPENINGS_DIR [OUTPUT]")
    folder = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[2] if len(sys.argv) == 3 else os.path.join(here, "..", "engine", "obook.txt")
    lines = book_lines(folder)
    with open(output, "w", encoding="ascii", newline="\n") as f:
        f.write("# Corvane opening book, built by tools/make_book.py from the lichess-org\n")
        f.write("# chess-openings lines (CC0): one line a row, from the initial position.\n")
        for line in lines:
            f.write(" ".join(line) + "\n")
    print("%d lines written to %s" % (len(lines), output))


if __name__ == "__main__":
    main()
