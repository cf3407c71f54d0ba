#!/usr/bin/env python3
"""Checks the games of an engine match saved by xboard as PGN.

Usage: tools/check_pgn.py [--engine NAME] [--games N] GAMES.pgn

Every game is replayed move by move: each SAN move must be legal, and the game
must end by a rule that holds in the final position: checkmate, stalemate, a
resignation, a draw agreed, or a draw claim that is true (threefold repetition,
fifty moves, too little material to mate). ENGINE losing on time, a forfeit
for an illegal move or a false claim, an unfinished game or an interface abort is
a failure. The opponent losing on time is not (a peer with a short clock on a
loaded machine); its moves up to then are still checked. Prints one line per game and the score of ENGINE; exits 1 on a failure.
"""

import argparse
import re
import sys

FILES = "abcdefgh"
KNIGHT_STEPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]
KING_STEPS = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
ROOK_DIRS = [(1, 0), (-1, 0), (0, 1), (0, -1)]
BISHOP_DIRS = [(1, 1), (1, -1), (-1, 1), (-1, -1)]
SLIDES = {"B": BISHOP_DIRS, "R": ROOK_DIRS, "Q": ROOK_DIRS + BISHOP_DIRS}


class Position:
    """A chess position: board[(file, rank)] = piece letter, upper case White."""

    def __init__(self):
        self.board = {}
        for f, piece in enumerate("RNBQKBNR"):
            self.board[(f, 0)] = piece
            self.board[(f, 1)] = "P"
            self.board[(f, 6)] = "p"
            self.board[(f, 7)] = piece.lower()
        self.white = True
        self.castling = set("KQkq")
        self.ep = None          # square a pawn may capture onto en passant
        self.halfmoves = 0

    @staticmethod
    def from_fen(fen):
        """The position of a FEN text (the move number may be missing)."""
        fields = fen.split()
        pos = Position()
        pos.board = {}
        for row, text in enumerate(fields[0].split("/")):
            f = 0
            for c in text:
                if c.isdigit():
                    f += int(c)
                else:
                    pos.board[(f, 7 - row)] = c
                    f += 1
        pos.white = fields[1] == "w"
        pos.castling = set(fields[2]) - {"-"} if len(fields) > 2 else set()
        ep = fields[3] if len(fields) > 3 else "-"
        pos.ep = (FILES.index(ep[0]), int(ep[1]) - 1) if ep != "-" else None
        pos.halfmoves = int(fields[4]) if len(fields) > 4 else 0
        return pos

    def own(self, piece):
        return piece is not None and piece.isupper() == self.white

    def attacked(self, sq, by_white):
        """Whether a piece of the given colour attacks sq."""
        f, r = sq
        def at(df, dr):
            return self.board.get((f + df, r + dr))
        pawn_rank = -1 if by_white else 1
        for df in (-1, 1):
            if at(df, pawn_rank) == ("P" if by_white else "p"):
                return True
        for steps, kind in ((KNIGHT_STEPS, "N"), (KING_STEPS, "K")):
            want = kind if by_white else kind.lower()
            if any(at(df, dr) == want for df, dr in steps):
                return True
        for dirs, kinds in ((ROOK_DIRS, "RQ"), (BISHOP_DIRS, "BQ")):
            for df, dr in dirs:
                x, y = f + df, r + dr
                while 0 <= x < 8 and 0 <= y < 8:
                    p = self.board.get((x, y))
                    if p:
                        if p.isupper() == by_white and p.upper() in kinds:
                            return True
                        break
                    x, y = x + df, y + dr
        return False

    def king_square(self, white):
        king = "K" if white else "k"
        return next(sq for sq, p in self.board.items() if p == king)

    def in_check(self):
        return self.attacked(self.king_square(self.white), not self.white)

    def pseudo_moves(self):
        """(from, to, promotion) of every move of the side to move, king safety unchecked."""
        moves = []
        for (f, r), piece in list(self.board.items()):
            if not self.own(piece):
                continue
            kind = piece.upper()
            if kind == "P":
                d = 1 if self.white else -1
                last = 7 if self.white else 0
                targets = []
                if (f, r + d) not in self.board:
                    targets.append((f, r + d))
                    start = 1 if self.white else 6
                    if r == start and (f, r + 2 * d) not in self.board:
                        targets.append((f, r + 2 * d))
                for df in (-1, 1):
                    t = (f + df, r + d)
                    victim = self.board.get(t)
                    if (victim and not self.own(victim)) or t == self.ep:
                        targets.append(t)
                for t in targets:
                    if not (0 <= t[0] < 8):
                        continue
                    for promo in ("QRBN" if t[1] == last else [None]):
                        moves.append(((f, r), t, promo))
            elif kind in "NK":
                for df, dr in (KNIGHT_STEPS if kind == "N" else KING_STEPS):
                    t = (f + df, r + dr)
                    if 0 <= t[0] < 8 and 0 <= t[1] < 8 and not self.own(self.board.get(t)):
                        moves.append(((f, r), t, None))
            else:
                for df, dr in SLIDES[kind]:
                    x, y = f + df, r + dr
                    while 0 <= x < 8 and 0 <= y < 8:
                        p = self.board.get((x, y))
                        if self.own(p):
                            break
                        moves.append(((f, r), (x, y), None))
                        if p:
                            break
                        x, y = x + df, y + dr
        moves.extend(self.castling_moves())
        return moves

    def castling_moves(self):
        r = 0 if self.white else 7
        rights = "KQ" if self.white else "kq"
        out = []
        if self.in_check():
            return out
        for right, rook_file, between, passing in ((rights[0], 7, [5, 6], [5, 6]),
                                                   (rights[1], 0, [1, 2, 3], [3, 2])):
            if right not in self.castling:
                continue
            if any((f, r) in self.board for f in between):
                continue
            if any(self.attacked((f, r), not self.white) for f in passing):
                continue
            out.append(((4, r), (6 if rook_file == 7 else 2, r), None))
        return out

    def play(self, move):
        """Plays a move; returns the position after it (self is unchanged)."""
        nxt = Position.__new__(Position)
        nxt.board = dict(self.board)
        nxt.castling = set(self.castling)
        nxt.white = not self.white
        nxt.ep = None
        (f, r), (tf, tr), promo = move
        piece = nxt.board.pop((f, r))
        capture = (tf, tr) in nxt.board
        nxt.halfmoves = 0 if capture or piece.upper() == "P" else self.halfmoves + 1
        if piece.upper() == "P":
            if (tf, tr) == self.ep:
                nxt.board.pop((tf, r))
            if abs(tr - r) == 2:
                nxt.ep = (f, (r + tr) // 2)
            if promo:
                piece = promo if self.white else promo.lower()
        if piece.upper() == "K" and abs(tf - f) == 2:
            rook_from, rook_to = ((7, tf - 1) if tf == 6 else (0, tf + 1))
            nxt.board[(rook_to, r)] = nxt.board.pop((rook_from, r))
        nxt.board[(tf, tr)] = piece
        for sq, rights in (((4, 0), "KQ"), ((7, 0), "K"), ((0, 0), "Q"),
                           ((4, 7), "kq"), ((7, 7), "k"), ((0, 7), "q")):
            if sq in ((f, r), (tf, tr)):
                nxt.castling -= set(rights)
        return nxt

    def legal_moves(self):
        out = []
        for m in self.pseudo_moves():
            after = self.play(m)
            if not after.attacked(after.king_square(self.white), after.white):
                out.append(m)
        return out

    def key(self):
        """What makes two positions the same for the repetition rule."""
        ep = self.ep
        if ep is not None:
            pawn = "P" if self.white else "p"
            d = -1 if self.white else 1
            if not any(self.board.get((ep[0] + df, ep[1] + d)) == pawn for df in (-1, 1)):
                ep = None
        return (frozenset(self.board.items()), self.white, frozenset(self.castling), ep)

    def find_san(self, san):
        """The legal move that the SAN text names, or None."""
        text = san.rstrip("+#!?")
        legal = self.legal_moves()
        if text in ("O-O", "O-O-O"):
            tf = 6 if text == "O-O" else 2
            for m in legal:
                if self.board[m[0]].upper() == "K" and m[0][0] == 4 and m[1][0] == tf:
                    return m
            return None
        match = re.fullmatch(r"([NBRQK])?([a-h])?([1-8])?x?([a-h])([1-8])(?:=?([NBRQ]))?", text)
        if not match:
            return None
        kind, ff, fr, tf, tr, promo = match.groups()
        kind = kind or "P"
        to = (FILES.index(tf), int(tr) - 1)
        found = [m for m in legal
                 if m[1] == to and self.board[m[0]].upper() == kind and m[2] == promo
                 and (ff is None or m[0][0] == FILES.index(ff))
                 and (fr is None or m[0][1] == int(fr) - 1)]
        return found[0] if len(found) == 1 else None

    def insufficient(self):
        """Neither side can mate by any series of legal moves (the dead positions that
        are told by material: bare kings, a lone minor piece, bishops on one colour)."""
        others = [(sq, p) for sq, p in self.board.items() if p.upper() != "K"]
        if any(p.upper() not in "NB" for _, p in others):
            return False
        if len(others) <= 1:
            return True
        if all(p.upper() == "B" for _, p in others):
            return len({(f + r) % 2 for (f, r), _ in others}) == 1
        return False


def parse_games(text):
    """(tags, movetext) of every game in a PGN text."""
    games = []
    if not text.strip():
        return games
    for chunk in re.split(r"\n(?=\[Event )", text.strip()):
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', chunk, re.M))
        body = "\n".join(l for l in chunk.splitlines() if not l.startswith("["))
        games.append((tags, body))
    return games


def split_movetext(body):
    """The SAN moves, the last comment before the result, and the result token."""
    comments = re.findall(r"\{([^}]*)\}", body)
    plain = re.sub(r"\{[^}]*\}", " ", body)
    plain = re.sub(r"\([^)]*\)", " ", plain)
    tokens = plain.split()
    result = tokens[-1] if tokens and tokens[-1] in ("1-0", "0-1", "1/2-1/2", "*") else "*"
    moves = [t for t in tokens if not re.fullmatch(r"\d+\.+|\$\d+|1-0|0-1|1/2-1/2|\*", t)]
    moves = [re.sub(r"^\d+\.+", "", t) for t in moves]
    last = comments[-1].strip() if comments and body.rstrip().rsplit("}", 1)[-1].split() in (
        [result], []) else ""
    return moves, last, result


# Game ends and the condition each must meet in the final position; `mated` means the
# side to move is checkmated, `resigned` is judged by the result alone.
DRAW_RULES = [
    (r"repetition", "repetition"),
    (r"fifty|50-move", "fifty"),
    (r"lack of force|insufficient|mating material", "material"),
    (r"stalemate", "stalemate"),
    (r"agree", "agreed"),
]
BAD_ENDS = r"on time|forfeit|illegal|false|xboard exit|user adjudication|long game|crash|exited|disconnect"


def opponent_flag(tags, comment, result, engine):
    """True when the game ended by the flag of the side that is not ENGINE."""
    match = re.fullmatch(r"(White|Black) wins on time", comment.strip(), re.I)
    if not match or result != ("1-0" if match.group(1).lower() == "white" else "0-1"):
        return False
    loser = tags.get("Black" if match.group(1).lower() == "white" else "White", "")
    return not loser.startswith(engine)


def judge(tags, body, engine):
    """'' when the game ended by a rule that holds, else the reason it did not."""
    moves, comment, result = split_movetext(body)
    if tags.get("Result", "*") != result or result == "*":
        return "unfinished (result %s, tag %s)" % (result, tags.get("Result"))
    flagged = opponent_flag(tags, comment, result, engine)
    if not flagged and re.search(BAD_ENDS, comment, re.I):
        return "ended by: " + comment
    pos = Position.from_fen(tags["FEN"]) if "FEN" in tags else Position()
    seen = {pos.key(): 1}
    for n, san in enumerate(moves):
        move = pos.find_san(san)
        if move is None:
            return "illegal or ambiguous move %d: %s" % (n // 2 + 1, san)
        pos = pos.play(move)
        k = pos.key()
        seen[k] = seen.get(k, 0) + 1
    if flagged:
        return ""
    has_moves = bool(pos.legal_moves())
    mover_wins = "0-1" if pos.white else "1-0"
    low = comment.lower()
    if re.search(r"mates|checkmate", low):
        return "" if not has_moves and pos.in_check() and result == mover_wins else \
            "mate claimed, not on the board: " + comment
    if re.search(r"resign", low):
        return "" if result in ("1-0", "0-1") else "resignation with result " + result
    if result != "1/2-1/2":
        return "decisive result without a rule: " + comment
    for pattern, rule in DRAW_RULES:
        if not re.search(pattern, low):
            continue
        holds = {
            "repetition": seen[pos.key()] >= 3,
            "fifty": pos.halfmoves >= 100,
            "material": pos.insufficient(),
            "stalemate": not has_moves and not pos.in_check(),
            "agreed": True,
        }[rule]
        return "" if holds else "false claim: " + comment
    return "draw without a rule: " + comment


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pgn")
    parser.add_argument("--engine", default="Corvane")
    parser.add_argument("--games", type=int, default=0, help="the number of games expected")
    args = parser.parse_args()
    try:
        with open(args.pgn, encoding="utf-8", errors="replace") as f:
            games = parse_games(f.read())
    except OSError as e:
        sys.exit("no games: %s" % e)
    points = {"1-0": (1, 0), "0-1": (0, 1), "1/2-1/2": (0.5, 0.5)}
    score, failures, tally = 0.0, 0, {"won": 0, "drawn": 0, "lost": 0}
    for i, (tags, body) in enumerate(games, 1):
        problem = judge(tags, body, args.engine)
        _, comment, result = split_movetext(body)
        white = tags.get("White", "?")
        print("%3d %-24s %-24s %-8s {%s}%s" % (i, white[:24], tags.get("Black", "?")[:24], result,
                                               comment, "  FAIL: " + problem if problem else ""))
        failures += bool(problem)
        if result in points:
            mine = points[result][0 if white.startswith(args.engine) else 1]
            score += mine
            tally["won" if mine == 1 else "lost" if mine == 0 else "drawn"] += 1
    if args.games and len(games) != args.games:
        print("expected %d games, found %d" % (args.games, len(games)))
        failures += 1
    print("%s: %.1f/%d (won %d, drawn %d, lost %d); %d game(s) failed the check" % (
        args.engine, score, len(games), tally["won"], tally["drawn"], tally["lost"], failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
