// Move text on set-up positions: reading coordinate moves, writing coordinate and
// short algebraic text.
#include <gtest/gtest.h>

#include <string>

#include "frontend/setup.h"
#include "position/fen.h"
#include "position/movetext.h"
#include "position/position.h"
#include "test_support.h"

namespace {

// Checks the reading and writing of moves against positions set up from FEN. set fills the global
// position and with it the root list; parse_move then answers with a pointer into that list, or
// with a move whose move_word is 0 when nothing fits, so the tests read its result without a null
// test. coord and short_text turn the formatters' buffers into strings for comparison. The engine
// tables are built once for the suite, before the first set.
class MoveText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_engine_tables(); }
    static void set(const char* fen) { ASSERT_TRUE(setup_position(fen)); }
};

const char* const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const promotion_fen = "k7/4P3/8/8/8/8/8/4K3 w - -";

std::string coord(uint32_t move) {
    char buf[SHORT_MOVE_SIZE];
    format_move_coord(move, buf);
    return buf;
}

std::string short_text(const Move& m) {
    char buf[SHORT_MOVE_SIZE];
    format_move_short(m, buf);
    return buf;
}

// The first root move from one cell to another, as the generator ordered them.
const Move* first_move(int from, int to) {
    // Four promotions share one from and to, so the earliest match is the one generated first. The
    // range is the current ply's part of the move list.
    for (const Move* m = listend[ply - 1]; m < listend[ply]; m++)
        if (m->from == from && m->to == to) return m;
    return nullptr;
}

TEST_F(MoveText, ParseFindsRootMoves) {
    set(start_fen);
    const Move* m = parse_move("e2e4\n");
    EXPECT_EQ(m->type, MT_DOUBLE_STEP);
    EXPECT_EQ(m->from, 164);
    EXPECT_EQ(m->to, 132);
    // Pointer equality shows that upper case and trailing text lead to the same list entry, not
    // just to an equal move.
    EXPECT_EQ(parse_move("E2E4\n"), m);
    EXPECT_EQ(parse_move("e2e4 and more"), m);
    EXPECT_EQ(parse_move("g1f3 "), first_move(G1, 149));
    for (const char* text : {"e2e5\n", "e7e5\n", "e1g1\n", "a1a1\n", "e0e4\n",
                             "e9e4\n", "\x80\x90\xA0\xF0\xFF", "\n\0\0\0\0", "    \n"})
        EXPECT_EQ(move_word(*parse_move(text)), 0u) << text;
}

TEST_F(MoveText, ParsePicksThePromotionAsked) {
    set(promotion_fen);
    const Move* first = first_move(84, E8);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, MT_PROMOTION);
    // Without a usable fifth letter the first promotion generated is taken.
    EXPECT_EQ(parse_move("e7e8\n"), first);
    EXPECT_EQ(parse_move("e7e8x"), first);  // x is no promotion letter
    struct Case {
        const char* text;
        int piece;
    };
    for (const Case& c : {Case{"e7e8q", WQUEEN}, Case{"e7e8Q", WQUEEN}, Case{"e7e8r", WROOK},
                          Case{"e7e8R", WROOK}, Case{"e7e8b", WBISHOP}, Case{"e7e8n", WKNIGHT},
                          Case{"E7E8N", WKNIGHT}}) {
        const Move* m = parse_move(c.text);
        EXPECT_EQ(m->type, MT_PROMOTION) << c.text;
        EXPECT_EQ(m->piece, c.piece) << c.text;
    }
    set("4k3/8/8/8/8/8/p7/4K3 b - -");
    // The letter does not choose the colour: the same n that gave a white knight above gives a
    // black one here.
    EXPECT_EQ(parse_move("a2a1n")->piece, BKNIGHT);
    EXPECT_EQ(parse_move("a2a1q")->piece, BQUEEN);
}

TEST_F(MoveText, WritesCoordinateAndShortText) {
    struct Case {
        const char* fen;
        const char* move;
        const char* coord;
        const char* short_text;
    };
    // The short text carries no check sign, although Bxf7 and b8=Q both give check here. Moves
    // without a promotion letter have a space in fifth place.
    const Case cases[] = {
        {start_fen, "e2e4 ", "e2e4", "e4"},
        {start_fen, "g1f3 ", "g1f3", "Nf3"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "e4d5 ", "e4d5", "exd5"},
        {"rnbqkbnr/ppp2ppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6", "e5d6 ", "e5d6", "exd6/ep"},
        {"rnbqkbnr/pppp1ppp/8/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq -", "c4f7 ", "c4f7", "Bxf7"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1 ", "e1g1", "OO"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1c1 ", "e1c1", "OOO"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8 ", "e8c8", "OOO"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1a8 ", "a1a8", "Rxa8"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - -", "b7a8n", "b7a8n", "bxa8=N"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8q", "b7b8q", "b8=Q"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8r", "b7b8r", "b8=R"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8b", "b7b8b", "b8=B"},
        {"4k3/8/8/8/8/8/p7/1N2K3 b - -", "a2b1q", "a2b1q", "axb1=Q"},
        {"4k3/8/8/8/8/8/8/4K2R w K -", "e1e2 ", "e1e2", "Ke2"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", "b8c6 ", "b8c6", "Nc6"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", "d7d5 ", "d7d5", "d5"},
    };
    for (const auto& c : cases) {
        set(c.fen);
        const Move* m = parse_move(c.move);
        // A move not found would be written as an empty string, so this stops with the FEN and the
        // move instead of a puzzling mismatch.
        ASSERT_NE(move_word(*m), 0u) << c.fen << " " << c.move;
        EXPECT_EQ(coord(move_word(*m)), c.coord) << c.fen;
        EXPECT_EQ(short_text(*m), c.short_text) << c.fen;
    }
}

TEST_F(MoveText, NoMoveIsEmptyWhenWrittenAndNullWhenPrinted) {
    set(start_fen);
    EXPECT_EQ(coord(0), "");
    EXPECT_EQ(short_text(no_move), "");
    ::testing::internal::CaptureStdout();
    // The print functions write NULL where the formatters give an empty string, and add neither
    // space nor newline, so the four results run together.
    print_move_coord(0);
    print_move_short(no_move);
    print_move_coord(move_word(*parse_move("e2e4 ")));
    print_move_short(*parse_move("g1f3 "));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "NULLNULLe2e4Nf3");
}

}  // namespace
