// Position state, FEN text, make/unmake and the key.
#include <gtest/gtest.h>

#include "test_support.h"

#include <cstring>
#include <string>

#include "eval/ehash.h"
#include "eval/geometry.h"
#include "frontend/setup.h"
#include "movegen/attack.h"
#include "movegen/gen.h"
#include "position/domove.h"
#include "position/fen.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/tt.h"

namespace {

// Tests the position state: what setup_position builds from a FEN, what write_fen gives back, and
// what domove, unmove and the mirror do to it. The state is global, so take copies it into a
// Snapshot and same compares two copies; a refused FEN or a made and unmade move must leave them
// equal. hashkey, kept up move by move, is checked against hash_full and key_after. A successful
// setup_position also fills the root list between listend[0] and listend[1], which the tests then
// walk; replies go into the next range.
struct Snapshot {
    int board[256], stm, castle, ep, fifty, kingsq[2], piecelist[2][16], pslot[256], piececount[16],
        material[2], ply;
    uint64_t hashkey;
    UndoRecord* undo_top;
};

Snapshot take() {
    Snapshot s;
    // Each copy takes the size of the engine's array, so the Snapshot's arrays must have the same
    // type and length, or same would compare bytes never filled.
    std::memcpy(s.board, board, sizeof board);
    std::memcpy(s.kingsq, kingsq, sizeof kingsq);
    std::memcpy(s.piecelist, piecelist, sizeof piecelist);
    std::memcpy(s.pslot, pslot, sizeof pslot);
    std::memcpy(s.piececount, piececount, sizeof piececount);
    std::memcpy(s.material, material, sizeof material);
    s.stm = stm; s.castle = castle; s.ep = ep; s.fifty = fifty; s.ply = ply;
    s.hashkey = hashkey; s.undo_top = undo_top;
    return s;
}

bool same(const Snapshot& a, const Snapshot& b) {
    // The fields are compared one by one, not the struct as a whole, because padding such as that
    // before hashkey holds no defined value. undo_top is compared as an address, so unmove must
    // step back to the very same record.
    return !std::memcmp(a.board, b.board, sizeof a.board) && !std::memcmp(a.kingsq, b.kingsq, sizeof a.kingsq) &&
           !std::memcmp(a.piecelist, b.piecelist, sizeof a.piecelist) &&
           !std::memcmp(a.pslot, b.pslot, sizeof a.pslot) &&
           !std::memcmp(a.piececount, b.piececount, sizeof a.piececount) &&
           !std::memcmp(a.material, b.material, sizeof a.material) && a.stm == b.stm && a.castle == b.castle &&
           a.ep == b.ep && a.fifty == b.fifty && a.ply == b.ply && a.hashkey == b.hashkey &&
           a.undo_top == b.undo_top;
}

std::string fen() {
    char buf[FEN_BUFFER_SIZE];
    write_fen(buf);
    return buf;
}

class PositionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_engine_tables(); }
};

TEST_F(PositionTest, InitialPositionState) {
    ASSERT_TRUE(setup_position(initial_fen));
    EXPECT_EQ(kingsq[BLACK], 68);
    EXPECT_EQ(kingsq[WHITE], 180);
    EXPECT_EQ(castle, 15);
    EXPECT_EQ(ep, 0);
    EXPECT_EQ(stm, WHITE);
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(material[WHITE], 34);
    EXPECT_EQ(material[BLACK], 34);
    const int counts[] = {8, 2, 1, 2, 2, 1};  // pawns, knights, king, bishops, rooks, queen
    const int codes[] = {BPAWN, BKNIGHT, BKING, BBISHOP, BROOK, BQUEEN};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(piececount[codes[i]], counts[i]);
        // The white code is the black one plus 1.
        EXPECT_EQ(piececount[codes[i] + 1], counts[i]);
    }
    EXPECT_EQ(piecelist[BLACK][0], E8);
    EXPECT_EQ(piecelist[WHITE][0], E1);
    EXPECT_EQ(piecelist[BLACK][1], A8);  // slots follow a8..h1
    EXPECT_EQ(piecelist[WHITE][1], 160);  // a2
    // No gen call came before this: setup_position made the list itself.
    EXPECT_EQ(listend[1] - listend[0], 20);
    EXPECT_EQ(fen(), std::string(initial_fen) + " 00");
    EXPECT_TRUE(position_ok());
    int visited = 0;
    // next_square must jump the border cells at the end of each rank, or the count would exceed
    // 64.
    for (int c = FIRST_SQUARE; c < SQUARE_END; c = next_square(c)) visited++;
    EXPECT_EQ(visited, 64);
}

TEST_F(PositionTest, FenFieldsAndRoundTrip) {
    // ep is the expected cell: ranks are rows of 16 starting from a8 = 64, so d6 is 64 + 2 * 16 +
    // 3 = 99. In that case the clock of 5 comes out as 00.
    struct Case {
        const char* in;
        const char* out;
        int ep;
    } cases[] = {
        {"8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -", "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 00", 0},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 00", 148},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 5 9", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 00", 99},
        // Rights without king or rook at home, and an en-passant square no double step made, are dropped.
        {"4k3/8/8/8/8/8/8/R3K3 w KQkq e6", "4k3/8/8/8/8/8/8/R3K3 w Q - 00", 0},
        // A text that ends early keeps the defaults of the missing fields.
        {"4k3/8/8/8/8/8/8/4K3 b", "4k3/8/8/8/8/8/8/4K3 b - - 00", 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(setup_position(c.in)) << c.in;
        EXPECT_EQ(fen(), c.out) << c.in;
        EXPECT_EQ(ep, c.ep) << c.in;
        EXPECT_TRUE(position_ok()) << c.in;
    }
    // The clock is written with at least two digits and grows to three rather than being cut.
    fifty = 7;
    EXPECT_EQ(fen().substr(fen().size() - 3), " 07");
    fifty = 123;
    EXPECT_EQ(fen().substr(fen().size() - 4), " 123");
}

TEST_F(PositionTest, BadFenIsRefusedAndLeavesThePositionAlone) {
    const char* bad[] = {
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",     // a 9 is no square count
        "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",    // 9 squares in a rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -",   // 9 ranks
        "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",     // unknown letter
        "QQQQQQQQ/QQQQQQQQ/8/8/8/8/8/K6k w - -",                     // 16 pieces besides the king
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ -",       // no black king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w kq -",       // two white kings
        "4k2P/8/8/8/8/8/8/4K3 w - -",                               // pawn on the last rank
        "4k3/8/8/8/8/8/8/p3K3 b - -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",     // side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq -",     // castling
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9",    // en passant
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq i3",
        "",
    };
    ASSERT_TRUE(setup_position("4k3/8/8/8/8/8/4P3/4K3 w - -"));
    // A move is made first so that ply and undo_top are no longer those of a fresh set-up; a
    // refusal that reset them would show.
    Move m = *listend[0];
    domove(m);
    Snapshot before = take();
    std::string text = fen();
    for (const char* b : bad) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(setup_position(b)) << b;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("error in fen"), std::string::npos) << b;
        EXPECT_TRUE(same(before, take())) << b;
        EXPECT_EQ(fen(), text);
    }
}

TEST_F(PositionTest, FlipMirrorsAndTwiceRestores) {
    ASSERT_TRUE(setup_position(initial_fen));
    setup_flipped();
    EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 00");
    // Its rights, Kq, are not symmetrical, so one flip must change them and the second bring them
    // back.
    const char* p = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kq -";
    ASSERT_TRUE(setup_position("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6"));
    std::string orig = fen();
    // The flip mirrors the ranks and swaps the colours and the side to move, so the en-passant
    // square f6 becomes f3.
    setup_flipped();
    EXPECT_EQ(fen(), "rnbqkbnr/pppp1ppp/8/8/3PpP2/8/PPP1P1PP/RNBQKBNR b KQkq f3 00");
    setup_flipped();
    EXPECT_EQ(fen(), orig);
    ASSERT_TRUE(setup_position(p));
    orig = fen();
    setup_flipped();
    setup_flipped();
    EXPECT_EQ(fen(), orig);
}

TEST_F(PositionTest, KeysOfSideToMoveAreComplements) {
    ASSERT_TRUE(setup_position("4k3/8/8/8/8/8/8/4K3 w - -"));
    uint64_t w = hashkey;
    ASSERT_TRUE(setup_position("4k3/8/8/8/8/8/8/4K3 b - -"));
    // The boards are equal, so passing the move amounts to inverting all 64 bits, and doing it
    // twice restores the key.
    EXPECT_EQ(hashkey, ~w);
    EXPECT_NE(zobrist[9][64], 0u);  // no rights still contributes a key
    EXPECT_EQ(zobrist[8][0], 0u);
}

// Every move of a set of positions, made and unmade, restores the state bit for bit,
// and the incremental key equals the one computed from scratch and the one predicted
// before the move.
TEST_F(PositionTest, MakeUnmakeRestoresEverything) {
    const char* fens[] = {
        initial_fen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
        "r6r/1b2k1bq/8/8/7B/8/8/R3K2R b KQ -",
    };
    for (const char* f : fens) {
        ASSERT_TRUE(setup_position(f));
        Snapshot before = take();
        for (Move* m = listend[0]; m < listend[1]; m++) {
            // key_after must be asked before domove, while the move is still ahead.
            const uint64_t predicted = key_after(*m);
            domove(*m);
            // A term of the key that domove misses or applies twice shows here.
            EXPECT_EQ(hashkey, hash_full()) << f;
            EXPECT_EQ(hashkey, predicted) << f;
            EXPECT_TRUE(position_ok()) << f;
            // One more ply below, so that moves out of the new position are covered too.
            undo_top->flags = incheck(stm);
            // gen goes by the flag set just above, so the order matters. The replies land between
            // listend[1] and listend[2] and leave the root list under m intact.
            gen();
            for (Move* r = listend[1]; r < listend[2]; r++) {
                if ((board[r->to] & 14) == BKING) continue;  // only after an illegal move
                Snapshot mid = take();
                const uint64_t predicted_reply = key_after(*r);
                domove(*r);
                EXPECT_EQ(hashkey, hash_full()) << f;
                EXPECT_EQ(hashkey, predicted_reply) << f;
                unmove();
                EXPECT_TRUE(same(mid, take())) << f;
            }
            unmove();
            EXPECT_TRUE(same(before, take())) << f;
        }
    }
}

TEST_F(PositionTest, MoveSideEffects) {
    ASSERT_TRUE(setup_position(initial_fen));
    auto find = [](int from, int to) {
        // ply picks the list, so find must be called before domove or after unmove. With no match
        // it returns an empty Move.
        for (Move* m = listend[ply - 1]; m < listend[ply]; m++)
            if (m->from == from && m->to == to) return *m;
        return Move{};
    };
    domove(find(164, 132));  // e2e4
    EXPECT_EQ(ep, 0);        // no black pawn beside e4
    EXPECT_EQ(fifty, 0);

    ASSERT_TRUE(setup_position("4k3/8/8/8/3p4/8/4P3/4K3 w - -"));
    domove(find(164, 132));
    // 148 is the cell jumped over, halfway between 164 and 132. It is set here because a black
    // pawn on d4 stands beside the target cell; in the position above there was none.
    EXPECT_EQ(ep, 148);

    ASSERT_TRUE(setup_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"));
    // The clock starts from 10 to show that castling sets it to 0; unmove brings the 10 back, so
    // the rook move at the end gives 11.
    fifty = 10;
    undo_top->flags = 0;
    gen();
    domove(find(E1, G1));
    EXPECT_EQ(fifty, 0);
    // Castling costs white both rights at once and leaves black's alone.
    EXPECT_EQ(castle, CASTLE_BK | CASTLE_BQ);
    EXPECT_EQ(board[F1], WROOK);
    unmove();
    domove(find(H1, H8));  // rook takes rook: both king-side rights go
    EXPECT_EQ(castle, CASTLE_WQ | CASTLE_BQ);
    unmove();
    domove(find(A1, 160));  // a1a2
    EXPECT_EQ(fifty, 11);
}

}  // namespace
