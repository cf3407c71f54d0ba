// The generators and the exchange evaluation against plain reference versions that
// walk the board cell by cell: the same moves in the same order with the same scores,
// and the same exchange value for every capture.
#include <gtest/gtest.h>

#include "test_support.h"

#include <fstream>
#include <string>
#include <vector>

#include "eval/geometry.h"
#include "frontend/setup.h"
#include "movegen/attack.h"
#include "movegen/gen.h"
#include "movegen/genc.h"
#include "movegen/see.h"
#include "position/domove.h"

namespace {

// Holds the engine's gen, genc, see and gen_evasions to simple counterparts. ref_gen lists
// pseudo-legal moves and scores most captures through ref_capture_score, which may call ref_see;
// ref_genc and ref_evasions filter that list. compare_here and compare_evasions set the in-check
// flag in undo_top, run the engine's generator and hand both lists to expect_same. The references
// read the global position, which setup_position fills and domove and unmove step, so they must
// leave the board as they found it. Both tests call init_engine_tables before the first set-up.
bool enemy_of(int code, int us) { return (code & 7) != 0 && (code & 1) != us; }
int dpst(int piece, int from, int to) { return pst[piece][to] - pst[piece][from]; }

// The exchange, collecting attackers by walking from the target in the fixed order.
int ref_see(int to, int from) {
    std::vector<int> list[2];
    size_t next[2] = {0, 0};
    // g is the balance seen by the side to move; v is the value of the piece now on the target,
    // which the next capture wins.
    int g = piece_value[board[to]], v = piece_value[board[from]];
    const int capturer = board[from];
    // With the capturer lifted it is not listed itself, and a slider behind it on the line is
    // collected at once.
    board[from] = EMPTY;
    for (int c : {to + 15, to + 17}) if (board[c] == WPAWN) list[WHITE].push_back(c);
    for (int c : {to - 15, to - 17}) if (board[c] == BPAWN) list[BLACK].push_back(c);
    for (int o : knight_offsets) if ((board[to + o] & 14) == BKNIGHT) list[board[to + o] & 1].push_back(to + o);
    std::vector<int> queens;
    for (int i = 0; i < 8; i++) {
        int c = to + king_offsets[i];
        while (board[c] == EMPTY) c += king_offsets[i];
        const int kind = board[c] & 14;
        // The first four king_offsets are diagonals, the rest straight lines, so bishops enter
        // before rooks; queens wait until both are in.
        if (kind == (i < 4 ? BBISHOP : BROOK)) list[board[c] & 1].push_back(c);
        if (kind == BQUEEN) queens.push_back(c);
    }
    for (int c : queens) list[board[c] & 1].push_back(c);
    for (int o : king_offsets) if ((board[to + o] & 14) == BKING) list[board[to + o] & 1].push_back(to + o);
    // Putting the capturer back does not disturb the walks below: it had a clear way to the
    // target, so it never stands behind another attacker on a line.
    board[from] = capturer;
    int side = stm ^ 1, sigma = -1;
    if (next[side] == list[side].size()) return g;
    for (;;) {
        const int g2 = g + sigma * v;
        // The exchange ends when the capture just made still leaves its side no better than even,
        // or when it took a piece worth more than 975. Say a piece worth 300 takes one worth 100
        // and is retaken by one worth 100: g2 is 100 - 300 = -200, good for the retaking side, so
        // play goes on; taking back gives -200 + 100 = -100, and that is returned.
        if (sigma * g2 <= 0 || v > 975) return g2;
        g = g2;
        const int a = list[side][next[side]++];
        v = piece_value[board[a]];
        // ray_step gives the step from the attacker towards the target, 0 when no line joins them.
        // Walking the other way finds a slider that this capture uncovers.
        const int s = ray_step[a - to];
        if (s != 0) {
            int p = a - s;
            while (board[p] == EMPTY) p -= s;
            const int kind = board[p] & 14;
            const bool diagonal = s == 15 || s == -15 || s == 17 || s == -17;
            if (kind == BQUEEN || kind == (diagonal ? BBISHOP : BROOK)) {
                std::vector<int>& l = list[board[p] & 1];
                // The uncovered slider goes behind waiting pieces worth the same or less: with 300
                // and 900 waiting, 500 lands between them.
                size_t i = next[board[p] & 1];
                while (i < l.size() && piece_value[board[l[i]]] <= piece_value[board[p]]) i++;
                l.insert(l.begin() + static_cast<long>(i), p);
            }
        }
        side ^= 1;
        sigma = -sigma;
        if (next[side] == list[side].size()) return g;
    }
}

void add(std::vector<Move>& out, int type, int from, int to, int piece, int score) {
    out.push_back(Move{static_cast<uint8_t>(type), static_cast<uint8_t>(from), static_cast<uint8_t>(to),
                       static_cast<uint8_t>(piece), score});
}

int ref_capture_score(int piece, int from, int to) {
    const int victim = board[to];
    // Only a capture by a dearer piece needs the exchange. A result of 0 scores from 7000000,
    // above a plain queen promotion at 6900000; -200 gives 5099800 before dpst, well below it.
    if (piece_value[victim] < piece_value[piece]) {
        const int s = ref_see(to, from);
        return (s >= 0 ? 7000000 : 5100000) + s + dpst(piece, from, to);
    }
    // Taking a piece worth at least as much cannot lose material, so the victim's value orders
    // these captures, less a deduction for the kind that takes.
    const int deduction[8] = {0, 0, 25, 125, 0, 50, 75, 100};  // by kind / 2
    return 7000000 - deduction[(piece & 14) / 2] + capture_value[victim] + dpst(piece, from, to);
}

void ref_promotions(std::vector<Move>& out, int from, int to, int bonus) {
    const int pieces[4] = {BQUEEN, BROOK, BBISHOP, BKNIGHT}, scores[4] = {6900000, 6899990, 6899985, 6899995};
    for (int i = 0; i < 4; i++) add(out, MT_PROMOTION, from, to, pieces[i] + stm, scores[i] + bonus);
}

// Every pseudo-legal move of the side to move, in generation order; castling when
// the side is not in check (in_check).
std::vector<Move> ref_gen(bool in_check) {
    std::vector<Move> out;
    const int us = stm;
    for (int s = 0; s < 16; s++) {
        const int f = piecelist[us][s];
        if (!f) continue;
        const int code = board[f], kind = code & 14;
        if (kind == BPAWN) {
            const int fwd = us == WHITE ? -16 : 16;
            // Rows are 16 cells apart and white moves towards lower numbers: rank 7 is 80 to 87,
            // rank 2 is 160 to 167.
            const bool seventh = us == WHITE ? f < 88 : f > 159, second = us == WHITE ? f > 159 : f < 88;
            for (int d : {us == WHITE ? -15 : 15, us == WHITE ? -17 : 17}) {  // towards h first for white
                // Border cells must fail enemy_of as empty ones do, since an edge pawn looks past
                // the board here.
                if (!enemy_of(board[f + d], us)) continue;
                if (seventh) ref_promotions(out, f, f + d, capture_value[board[f + d]]);
                else add(out, MT_CAPTURE, f, f + d, code, ref_capture_score(code, f, f + d));
            }
            // For a white pawn on 116, fwd leads to 100, so ep must be 99 or 101. An ep of 0 means
            // there is no such square.
            if (ep && (ep == f + fwd - 1 || ep == f + fwd + 1))
                add(out, MT_EN_PASSANT, f, ep, code, 7000100 + dpst(code, f, ep));
            if (board[f + fwd] != EMPTY) continue;
            if (seventh) {
                ref_promotions(out, f, f + fwd, 0);
                continue;
            }
            if (second && board[f + 2 * fwd] == EMPTY) add(out, MT_DOUBLE_STEP, f, f + 2 * fwd, code, 0);
            add(out, MT_QUIET, f, f + fwd, code, dpst(code, f, f + fwd));
        } else if (kind == BKNIGHT || kind == BKING) {
            const int* offsets = kind == BKNIGHT ? knight_offsets : king_offsets;
            for (int i = 0; i < 8; i++) {
                const int t = f + offsets[i];
                if (board[t] == EMPTY)
                    add(out, kind == BKING ? MT_KING_QUIET : MT_QUIET, f, t, code, kind == BKING ? 0 : dpst(code, f, t));
                else if (enemy_of(board[t], us) && kind == BKING)
                    add(out, MT_KING_CAPTURE, f, t, code, 6999875 + capture_value[board[t]] + dpst(code, f, t));
                else if (enemy_of(board[t], us))
                    add(out, MT_CAPTURE, f, t, code, ref_capture_score(code, f, t));
            }
            if (kind != BKING || in_check) continue;
            const int row = us == WHITE ? A1 : A8;
            auto safe = [&](int c) { return us == WHITE ? !attacked_by_black(c) : !attacked_by_white(c); };
            if ((castle & (us == WHITE ? CASTLE_WK : CASTLE_BK)) && board[row + 5] == EMPTY &&
                board[row + 6] == EMPTY && safe(row + 5) && safe(row + 6))
                add(out, MT_CASTLE_KING, row + 4, row + 6, code, 5100000);
            // The cell at row + 1 must be empty for the rook but may be attacked, as the king does
            // not cross it.
            if ((castle & (us == WHITE ? CASTLE_WQ : CASTLE_BQ)) && board[row + 1] == EMPTY &&
                board[row + 2] == EMPTY && board[row + 3] == EMPTY && safe(row + 2) && safe(row + 3))
                add(out, MT_CASTLE_QUEEN, row + 4, row + 2, code, 5099999);
        } else {
            const int first = kind == BROOK ? 4 : 0, last = kind == BBISHOP ? 4 : 8;
            for (int i = first; i < last; i++) {
                int t = f + king_offsets[i];
                for (; board[t] == EMPTY; t += king_offsets[i]) add(out, MT_QUIET, f, t, code, dpst(code, f, t));
                if (enemy_of(board[t], us)) add(out, MT_CAPTURE, f, t, code, ref_capture_score(code, f, t));
            }
        }
    }
    return out;
}

// The quiescence list is the full list without quiet moves and under-promotions, cut
// after the first piece that can take the enemy king.
std::vector<Move> ref_genc() {
    std::vector<Move> out;
    const int check = incheck(stm);
    bool king_taken = false;
    int last_from = -1;
    for (const Move& m : ref_gen(check)) {
        // Moves of one piece are adjacent in the list, so the first move from another cell ends
        // it; the king-taking piece still gets its remaining captures.
        if (king_taken && m.from != last_from) break;
        // This leans on the numbering of the move types: what comes after MT_CASTLE_QUEEN is
        // dropped, and queen-side castling itself is kept.
        const bool keep = m.type <= MT_CASTLE_QUEEN && (m.type != MT_PROMOTION || (m.piece & 14) == BQUEEN);
        if (!keep) continue;
        out.push_back(m);
        last_from = m.from;
        if ((board[m.to] & 14) == BKING) king_taken = true;
    }
    return out;
}

std::string text(const Move& m) {
    return std::to_string(m.type) + " " + std::to_string(m.from) + "-" + std::to_string(m.to) + " " +
           std::to_string(m.piece) + " " + std::to_string(m.score);
}

void expect_same(const std::vector<Move>& want, const Move* b, const Move* e, const char* what) {
    std::vector<std::string> got_text, want_text;
    for (const Move* m = b; m < e; m++) got_text.push_back(text(*m));
    for (const Move& m : want) want_text.push_back(text(m));
    EXPECT_EQ(got_text, want_text) << what;
}

// Compares gen, genc and see in the current position (ply 1 or 2).
void compare_here(const std::string& where) {
    const bool check = incheck(stm) != 0;
    // ref_gen is told about check by argument, gen through this flag, so both must come from the
    // same answer.
    undo_top->flags = check ? FLAG_IN_CHECK : 0;
    gen();
    expect_same(ref_gen(check), listend[ply - 1], listend[ply], ("gen " + where).c_str());
    // This has to run before genc, which writes its list over the same range.
    for (const Move* m = listend[ply - 1]; m < listend[ply]; m++)
        if (board[m->to] != EMPTY) {
            EXPECT_EQ(see(m->to, m->from), ref_see(m->to, m->from)) << where << text(*m);
        }
    genc();
    std::vector<Move> want = ref_genc();
    expect_same(want, listend[ply - 1], listend[ply], ("genc " + where).c_str());
    bool takes_king = false;
    for (const Move& m : want) takes_king |= (board[m.to] & 14) == BKING;
    EXPECT_EQ(king_capture != 0, takes_king) << where;
}

// Every position of the symmetry file and every position one pseudo-legal move
// later, illegal ones included (there genc must find the king capture).
TEST(MovegenReference, ListsAndExchangesMatch) {
    init_engine_tables();
    std::ifstream in(TEST_DATA_DIR "/positions.epd");
    ASSERT_TRUE(in.good());
    std::string line;
    int positions = 0;
    while (std::getline(in, line)) {
        ASSERT_TRUE(setup_position(line.c_str())) << line;
        positions++;
        compare_here(line);
        // compare_here left genc's list in the root range, so the full one is made again and
        // copied.
        gen();
        const std::vector<Move> root(listend[0], listend[1]);
        for (const Move& m : root) {
            if ((board[m.to] & 14) == BKING) continue;
            domove(m);
            compare_here(line + " after " + text(m));
            unmove();
        }
    }
    EXPECT_EQ(positions, 300);
}

// In check: the legal moves, as the full list leaves them when each illegal move is
// replaced by the list's last one.
std::vector<Move> ref_evasions() {
    std::vector<Move> list = ref_gen(true);
    const int me = stm;
    for (size_t i = 0; i < list.size();) {
        domove(list[i]);
        const bool illegal = incheck(me);
        unmove();
        if (!illegal) {
            i++;
            continue;
        }
        // The last move takes the gap and i stays, so that move is tested next. With A and B
        // illegal, A B C D becomes D B C and then D C.
        list[i] = list.back();
        list.pop_back();
    }
    return list;
}

int evasion_positions;

void compare_evasions(const std::string& where) {
    if (!incheck(stm)) return;
    evasion_positions++;
    undo_top->flags = FLAG_IN_CHECK;
    expect_same(ref_evasions(), movelist, gen_evasions(movelist), ("evasions " + where).c_str());
}

// Set-ups with en passant, pins, promotions and double checks, and every position two
// legal moves from each position of the symmetry file.
TEST(MovegenReference, EvasionsMatch) {
    init_engine_tables();
    std::vector<std::string> fens = {
        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",       // en passant takes the checker
        "8/8/8/4k3/3Pp3/8/8/K3R3 b - d3 0 1",       // the capturing pawn is pinned
        "8/8/8/1k6/3Pp3/8/8/K4B2 b - d3 0 1",       // en passant blocks a check
        "4k3/8/8/8/1b6/4N3/3B4/r3K3 w - - 0 1",     // a pinned blocker, a knight that blocks
        "3r3k/2P3pp/8/8/8/8/8/3K4 w - - 0 1",       // promotions take the checker
        "4k3/8/8/8/8/5n2/8/r3K2R w K - 0 1",        // double check, castling right kept
        "r3k2r/p1pp1pb1/bn2Qnp1/2qPN3/1p2P3/2N5/PPPBBPPP/R3K2R b KQkq - 3 2",
    };
    std::ifstream in(TEST_DATA_DIR "/positions.epd");
    ASSERT_TRUE(in.good());
    for (std::string line; std::getline(in, line);) fens.push_back(line);
    evasion_positions = 0;
    for (const std::string& fen : fens) {
        ASSERT_TRUE(setup_position(fen.c_str())) << fen;
        compare_evasions(fen);
        for (const Move& m : ref_gen(incheck(stm))) {
            domove(m);
            // domove has passed the turn, so stm ^ 1 is the side that just moved; if its king is
            // in check the move was illegal.
            if (!incheck(stm ^ 1)) {
                compare_evasions(fen + " after " + text(m));
                for (const Move& r : ref_gen(incheck(stm))) {
                    domove(r);
                    if (!incheck(stm ^ 1)) compare_evasions(fen + " after " + text(m) + ", " + text(r));
                    unmove();
                }
            }
            unmove();
        }
    }
    // Without this floor the test would pass even if no checks ever came up.
    EXPECT_GT(evasion_positions, 5000);
}

}  // namespace
