// Attack tests, move generation with its ordering scores, exchange evaluation, perft.
#include <gtest/gtest.h>

#include "test_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eval/ehash.h"
#include "eval/geometry.h"
#include "frontend/perft.h"
#include "frontend/setup.h"
#include "movegen/attack.h"
#include "movegen/gen.h"
#include "movegen/see.h"
#include "position/domove.h"
#include "position/fen.h"
#include "search/tt.h"

namespace {

// The tests share the engine's global position and move list. Each one loads a FEN with
// setup_position(), which also leaves the root moves generated, so root() can be read straight
// after it.
class MovegenTest : public ::testing::Test {
protected:
    // gtest calls this once before the first test of the suite, so the tables are filled before
    // any position is set up.
    static void SetUpTestSuite() { init_engine_tables(); }
    // The root list as generated, in order.
    struct Range {
        // Both pointers go into the engine's own list and e is one past the last move. A Range
        // holds only until the list is generated again; a test that needs moves after the next
        // setup_position() has to copy them.
        Move* b;
        Move* e;
        Move* begin() const { return b; }
        Move* end() const { return e; }
        size_t size() const { return static_cast<size_t>(e - b); }
        Move& operator[](size_t i) const { return b[i]; }
    };
    static Range root() { return {listend[0], listend[1]}; }
};

// Rows are 16 cells wide and rank 8 comes first, after four rows of offset. For e4 that is 16 * (4
// + 4) + 4 = 132, and one rank towards White adds 16. The text is not checked, so it must be a
// lower-case file and a rank digit.
int cell(const char* sq) { return 16 * ('8' - sq[1] + 4) + (sq[0] - 'a'); }

TEST_F(MovegenTest, AttackTests) {
    ASSERT_TRUE(setup_position(initial_fen));
    EXPECT_EQ(incheck(WHITE), 0);
    EXPECT_EQ(incheck(BLACK), 0);
    ASSERT_TRUE(setup_position("4k3/8/8/8/4P3/8/8/4K3 w - -"));
    EXPECT_EQ(cell("e4"), 132);
    EXPECT_TRUE(attacked_by_white(cell("d5")));
    EXPECT_TRUE(attacked_by_white(cell("f5")));
    EXPECT_FALSE(attacked_by_white(cell("e5")));
    EXPECT_TRUE(attacked_by_black(cell("d7")));  // next to the king, even if occupied
    // Queen in front of a rook on the e-file attacks; a bishop behind its own knight does not.
    ASSERT_TRUE(setup_position("k3r3/4q3/8/8/8/8/1n6/b3K3 w - -"));
    EXPECT_TRUE(attacked_by_black(cell("e2")));
    EXPECT_FALSE(attacked_by_black(cell("c3")));
    // attacked(k, c) takes the side under attack, not the attacker: with WHITE it must agree with
    // attacked_by_black(). Cell numbers have gaps between the rows, hence next_square() instead of
    // a plain increment.
    for (int c = FIRST_SQUARE; c < SQUARE_END; c = next_square(c))
        for (int k = 0; k < 2; k++)
            EXPECT_EQ(attacked(k, c), k == WHITE ? attacked_by_black(c) : attacked_by_white(c)) << c;
}

TEST_F(MovegenTest, InitialMovesInGenerationOrder) {
    ASSERT_TRUE(setup_position(initial_fen));
    Range moves = root();
    ASSERT_EQ(moves.size(), 20u);
    // Pawns first (slots follow a2..h2): double step, then single step.
    EXPECT_EQ(moves[0].type, MT_DOUBLE_STEP);
    EXPECT_EQ(moves[0].from, cell("a2"));
    EXPECT_EQ(moves[0].score, 0);
    EXPECT_EQ(moves[1].type, MT_QUIET);
    EXPECT_EQ(moves[1].to, cell("a3"));
    EXPECT_EQ(moves[1].score, 3);  // pawn a2 0 -> a3 3
}

TEST_F(MovegenTest, PromotionOrderAndScores) {
    ASSERT_TRUE(setup_position("rr2k3/1P6/8/8/8/8/8/4K3 w - -"));
    std::vector<Move> promos;
    // The moves are copied out because the second setup_position() below generates a new list.
    for (auto& m : root())
        if (m.type == MT_PROMOTION) promos.push_back(m);
    ASSERT_EQ(promos.size(), 4u);  // b8 is blocked: only the captures of a8
    ASSERT_TRUE(setup_position("r3k3/1P6/8/8/8/8/8/4K3 w - -"));
    promos.clear();
    for (auto& m : root())
        if (m.type == MT_PROMOTION) promos.push_back(m);
    ASSERT_EQ(promos.size(), 8u);
    const int pieces[] = {WQUEEN, WROOK, WBISHOP, WKNIGHT};
    // Scores follow the order of pieces[], so the knight is generated last but scores second, just
    // behind the queen.
    const int scores[] = {6900000, 6899990, 6899985, 6899995};
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(promos[i].to, i < 4 ? A8 : B8);
        EXPECT_EQ(promos[i].piece, pieces[i % 4]);
        // Captures on a8 come first and gain 500 for the rook: promos[0] scores 6900500, while
        // promos[7], the knight on b8, scores 6899995.
        EXPECT_EQ(promos[i].score, scores[i % 4] + (i < 4 ? 500 : 0));
    }
}

TEST_F(MovegenTest, EnPassantAndCastlingRules) {
    ASSERT_TRUE(setup_position("4k3/8/8/3Pp3/8/8/8/4K3 w - e6"));
    bool found = false;
    for (auto& m : root())
        if (m.type == MT_EN_PASSANT) {
            found = true;
            EXPECT_EQ(m.to, cell("e6"));
            EXPECT_EQ(m.score, 7000100 + pst[WPAWN][cell("e6")] - pst[WPAWN][cell("d5")]);
        }
    EXPECT_TRUE(found);

    // Counts the castling moves generated for the side to move, so 2 means both wings and 0
    // neither.
    auto castles = [&](const char* f) {
        EXPECT_TRUE(setup_position(f));
        int n = 0;
        for (auto& m : root()) n += m.type == MT_CASTLE_KING || m.type == MT_CASTLE_QUEEN;
        return n;
    };
    EXPECT_EQ(castles("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"), 2);
    EXPECT_EQ(castles("4k3/8/8/8/8/8/8/R3K2R w KQ -"), 2);
    EXPECT_EQ(castles("4k3/8/8/8/4r3/8/8/R3K2R w KQ -"), 0);    // in check
    EXPECT_EQ(castles("4k3/8/8/8/5r2/8/8/R3K2R w KQ -"), 1);    // f1 attacked
    EXPECT_EQ(castles("4k3/8/8/8/1r6/8/8/R3K2R w KQ -"), 2);    // b1 attacked is fine
    EXPECT_EQ(castles("4k3/8/8/8/8/8/8/RN2K2R w KQ -"), 1);     // b1 occupied
}

TEST_F(MovegenTest, ValidMove) {
    ASSERT_TRUE(setup_position("4k3/8/8/8/8/8/8/R3K2R w KQ -"));
    // Stays zeroed if no castling move is generated, and the first valid_move() check then fails.
    Move castle_k{};
    for (auto& m : root())
        if (m.type == MT_CASTLE_KING) castle_k = m;
    EXPECT_EQ(valid_move(castle_k), 1);
    // castle_k is kept from the previous position on purpose: valid_move() has to judge a move
    // against the board as it stands now.
    ASSERT_TRUE(setup_position("4k3/8/8/8/8/8/6r1/R3K2R w KQ -"));  // g2 rook now attacks g1
    EXPECT_EQ(valid_move(castle_k), 0);
    Move quiet{MT_QUIET, static_cast<uint8_t>(A1), static_cast<uint8_t>(cell("a5")), WROOK, 0};
    EXPECT_EQ(valid_move(quiet), 1);
    // A rook stands on a1, so the same squares with another piece must be refused.
    quiet.piece = WQUEEN;
    EXPECT_EQ(valid_move(quiet), 0);
    EXPECT_EQ(valid_move(Move{}), 0);
}

// Expected values are the material balance for the side that captures first, whichever colour it
// is. Queen takes knight, pawn takes queen gives 325 - 975 = -650. In the h1 case the queen wins a
// pawn, is lost to the d7 rook, and the d8 rook behind it takes back: 100 - 975 + 500 = -375.
TEST_F(MovegenTest, StaticExchange) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int expected;
    } cases[] = {
        {"4k3/8/8/3n4/8/8/8/3RK3 w - -", "d1", "d5", 325},            // undefended
        {"4k3/8/4p3/3p4/8/8/8/3RK3 w - -", "d1", "d5", -400},          // rook takes defended pawn
        {"4k3/8/4p3/3p4/8/8/3R4/3RK3 w - -", "d2", "d5", -300},        // second rook behind
        {"4k3/8/4p3/3n4/8/8/8/3QK3 w - -", "d1", "d5", -650},          // queen takes defended knight
        {"4k3/8/8/3p4/4P3/8/6B1/4K3 w - -", "e4", "d5", 100},
        {"b3k3/8/2P5/3n4/8/8/8/3RK3 w - -", "d1", "d5", 325},         // the bishop's line is blocked
        {"4k3/8/8/3p4/8/8/3R3K/3r4 w - -", "d2", "d5", -400},         // a rook behind the capturer
        {"3R4/3r3k/8/3p4/8/8/8/4K2Q w - -", "h1", "d5", -375},        // the recapture uncovers a rook
        {"3qk3/3r4/8/R2n4/8/5B2/8/4K3 w - -", "a5", "d5", 0},         // on to the uncovered queen
        {"4k3/8/8/3P4/8/8/8/3QK2b b - -", "h1", "d5", -225},          // Black captures
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(setup_position(c.fen)) << c.fen;
        // see() takes the target square first and the capturer's square second.
        EXPECT_EQ(see(cell(c.to), cell(c.from)), c.expected) << c.fen;
    }
}

// Runs perft from the current position; on a wrong count prints each root move's count.
uint64_t perft_with_divide(int depth, uint64_t expected) {
    uint64_t n = perft(depth);
    // At depth 1 each legal root move would count 1, so the breakdown is left out.
    if (n != expected && depth > 1) {
        undo_top->flags = incheck(stm);
        gen();
        // listend[1] is read again on each pass, so the deeper perft() calls must leave the root's
        // part of the list intact.
        for (Move* m = listend[0]; m < listend[1]; m++) {
            // Saved before domove(), because the legality check below needs the side that has just
            // moved.
            int mover = stm;
            domove(*m);
            // gen() may list moves that leave the mover's own king attacked. These are not
            // printed, but they are still taken back by unmove().
            if (!attacked(mover, kingsq[mover]))
                std::printf("  %d-%d type %d: %llu\n", m->from, m->to, m->type,
                            static_cast<unsigned long long>(perft(depth - 1)));
            unmove();
        }
    }
    return n;
}

TEST_F(MovegenTest, PerftInitialPosition) {
    ASSERT_TRUE(setup_position(initial_fen));
    // The index is the depth; depth 0 counts the position itself as 1.
    const uint64_t expected[] = {1, 20, 400, 8902, 197281};
    for (int d = 0; d <= 4; d++) EXPECT_EQ(perft_with_divide(d, expected[d]), expected[d]) << d;
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer slows the search down a lot, so its builds stop at smaller counts.
constexpr uint64_t PERFT_NODE_LIMIT = 300000;
#else
constexpr uint64_t PERFT_NODE_LIMIT = 5000000;
#endif

// Every position of the published perft file, at every depth below the node limit.
TEST_F(MovegenTest, PerftSuite) {
    std::ifstream in(TEST_DATA_DIR "/perft.epd");
    ASSERT_TRUE(in.good());
    std::string line;
    int positions = 0;
    while (std::getline(in, line)) {
        size_t semi = line.find(';');
        // Lines without a depth field are skipped and do not count as positions.
        if (semi == std::string::npos) continue;
        std::string f = line.substr(0, semi);
        ASSERT_TRUE(setup_position(f.c_str())) << f;
        std::istringstream rest(line.substr(semi));
        std::string tag;
        uint64_t count;
        positions++;
        // The rest of the line reads as pairs such as ";D3 8902": substr(2) drops ";D" and leaves
        // the depth 3.
        while (rest >> tag >> count) {
            // Leaves the whole line, not just this pair, so the depths must be listed with rising
            // counts.
            if (count > PERFT_NODE_LIMIT) break;
            int depth = std::stoi(tag.substr(2));
            EXPECT_EQ(perft_with_divide(depth, count), count) << f << " depth " << depth;
        }
    }
    // Catches a shortened data file, which would otherwise pass with fewer positions tested.
    EXPECT_EQ(positions, 86);
}

}  // namespace
