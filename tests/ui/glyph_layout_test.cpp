/*
 * Checks the arithmetic that turns a character into textured geometry. GlyphCell maps a bank and a
 * character code to a cell of a 16 by 16 font picture, BuildGlyphQuad makes a four-vertex strip
 * for that cell at the origin, and PlaceGlyph scales and moves it and unrolls it into two separate
 * triangles. The grid functions give the screen position of a text row or column. Each table holds
 * inputs with results worked out by hand.
 */
#include <gtest/gtest.h>

#include "ui/GlyphLayout.h"

namespace {

struct CellCase {
    int bank;
    // Kept as an int so that a table row can name a byte above 127; the test narrows it to char at
    // the call.
    int code;
    int cell; // -1: nothing drawn
};

class GlyphCellTable : public testing::TestWithParam<CellCase> {};

TEST_P(GlyphCellTable, MapsCodeAndBankToCell) {
    const CellCase& c = GetParam();
    // Bank 0 subtracts 32 from the code and bank 1 adds 96, so 'A' (65) gives 33 or 161. Where
    // char is signed, 0xFF becomes -1 and lands on cell 95 in bank 1, while 0x80 becomes -128,
    // gives -32 and is refused.
    EXPECT_EQ(GlyphCell(c.bank, static_cast<char>(c.code)), c.cell)
        << "bank " << c.bank << " code " << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GlyphCellTable,
    testing::Values(CellCase{0, ' ', 0}, CellCase{0, 'A', 33}, CellCase{0, '~', 94},
                    CellCase{0, 127, 95},
                    // Bank 1: printable ASCII from the lower half, frame pieces below 32.
                    CellCase{1, ' ', 128}, CellCase{1, 'A', 161}, CellCase{1, '~', 222},
                    CellCase{1, 18, 114}, CellCase{1, 26, 122}, CellCase{1, 0, 96},
                    // Outside the picture: bank 0 control codes, bytes above 127
                    // (negative as signed 8-bit), unknown banks.
                    CellCase{0, 31, -1}, CellCase{0, 0, -1}, CellCase{0, 0xE1, -1},
                    CellCase{1, 0xFF, 95}, CellCase{1, 0x80, -1}, CellCase{2, 'A', -1},
                    CellCase{-1, 'A', -1}));

struct QuadCase {
    int cell;
    float uLeft;
    float vTop;
};

class GlyphQuadTable : public testing::TestWithParam<QuadCase> {};

TEST_P(GlyphQuadTable, StripStandsOnTheOriginWithItsCellsTexture) {
    const QuadCase& c = GetParam();
    GlyphVertex quad[kGlyphVerticesPerCell];
    BuildGlyphQuad(c.cell, quad);
    // One cell is a sixteenth of the picture in both directions. Cell 161 is row 10, column 1, so
    // its left edge is 1/16 = 0.0625 and its top edge is 10/16 = 0.625.
    const float uRight = c.uLeft + 0.0625f;
    const float vBottom = c.vTop + 0.0625f;
    // Positions grow upwards but v grows downwards in the picture, so the vertices with y = 0
    // carry vBottom. Swapping them would turn the letters upside down.
    const GlyphVertex expected[4] = {{0, 0, 0, c.uLeft, vBottom},
                                     {0, 16, 0, c.uLeft, c.vTop},
                                     {16, 0, 0, uRight, vBottom},
                                     {16, 16, 0, uRight, c.vTop}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].x, expected[i].x) << "vertex " << i;
        EXPECT_EQ(quad[i].y, expected[i].y) << "vertex " << i;
        EXPECT_EQ(quad[i].z, 0.0f) << "vertex " << i;
        EXPECT_FLOAT_EQ(quad[i].u, expected[i].u) << "vertex " << i;
        EXPECT_FLOAT_EQ(quad[i].v, expected[i].v) << "vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GlyphQuadTable,
                         testing::Values(QuadCase{0, 0.0f, 0.0f},           // space
                                         QuadCase{33, 0.0625f, 0.125f},     // 'A', bank 0
                                         QuadCase{114, 0.125f, 0.4375f},    // row 7, column 2
                                         QuadCase{161, 0.0625f, 0.625f},    // 'A', bank 1
                                         QuadCase{255, 0.9375f, 0.9375f})); // last cell

TEST(GlyphLayout, GridPlacement) {
    // Row 0 is the top line and each row lies 16 units lower: 584 - 16 * 36 = 8 for row 36.
    EXPECT_EQ(GridRowY(0), 584);
    EXPECT_EQ(GridRowY(36), 8);
    // Columns are 11 units apart although a glyph quad is 16 wide, so neighbouring quads overlap
    // by 5 units.
    EXPECT_EQ(GridColumnX(24), 264);
}

struct PlacedCase {
    int cell;
    float x, y, scaleX, scaleY;
    // In triangle order, so strip vertices 1 and 2 appear twice.
    GlyphVertex expected[kPlacedGlyphVertices];
};

class PlacedGlyphTable : public testing::TestWithParam<PlacedCase> {};

// The strip (0, 1, 2, 3) as the two triangles (0, 1, 2) and (2, 1, 3).
TEST_P(PlacedGlyphTable, QuadBecomesTwoTrianglesAtItsPlace) {
    const PlacedCase& c = GetParam();
    GlyphVertex placed[kPlacedGlyphVertices];
    // Scale applies to the 16-unit quad before the move: the second case spans 100.5 to 100.5 + 16
    // * 2 = 132.5 in x and 50 to 50 + 16 * 3 = 98 in y. Texture coordinates do not depend on
    // scale.
    PlaceGlyph(c.cell, c.x, c.y, c.scaleX, c.scaleY, placed);
    for (int i = 0; i < kPlacedGlyphVertices; ++i) {
        EXPECT_EQ(placed[i].x, c.expected[i].x) << "vertex " << i;
        EXPECT_EQ(placed[i].y, c.expected[i].y) << "vertex " << i;
        EXPECT_EQ(placed[i].z, 0.0f) << "vertex " << i;
        EXPECT_FLOAT_EQ(placed[i].u, c.expected[i].u) << "vertex " << i;
        EXPECT_FLOAT_EQ(placed[i].v, c.expected[i].v) << "vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlacedGlyphTable,
                         testing::Values(
                             // 'A' of bank 0 at grid column 2, row 0.
                             PlacedCase{33,
                                        22.0f,
                                        584.0f,
                                        1.0f,
                                        1.0f,
                                        {{22, 584, 0, 0.0625f, 0.1875f},
                                         {22, 600, 0, 0.0625f, 0.125f},
                                         {38, 584, 0, 0.125f, 0.1875f},
                                         {38, 584, 0, 0.125f, 0.1875f},
                                         {22, 600, 0, 0.0625f, 0.125f},
                                         {38, 600, 0, 0.125f, 0.125f}}},
                             // 'A' of bank 1, scaled (2, 3) at a half-unit x.
                             PlacedCase{161,
                                        100.5f,
                                        50.0f,
                                        2.0f,
                                        3.0f,
                                        {{100.5f, 50, 0, 0.0625f, 0.6875f},
                                         {100.5f, 98, 0, 0.0625f, 0.625f},
                                         {132.5f, 50, 0, 0.125f, 0.6875f},
                                         {132.5f, 50, 0, 0.125f, 0.6875f},
                                         {100.5f, 98, 0, 0.0625f, 0.625f},
                                         {132.5f, 98, 0, 0.125f, 0.625f}}}));

} // namespace
