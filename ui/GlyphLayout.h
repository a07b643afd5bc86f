#pragma once

// Geometry of the 16 x 16-cell font picture and of the 800 x 600 text screen.

#include <cstdint>
#include <span>

inline constexpr int kGlyphCells = 256;
inline constexpr int kGlyphVerticesPerCell = 4;
inline constexpr int kGlyphSize = 16;    // quad width and height in text-screen units
inline constexpr int kGlyphAdvance = 11; // pen advance per character
inline constexpr int kTextScreenWidth = 800;
inline constexpr int kTextScreenHeight = 600;
inline constexpr int kTopRowY = 584; // y of grid row 0 (its quads reach 600)

struct GlyphVertex {
    float x;
    float y;
    float z;
    float u;
    float v;
};
static_assert(sizeof(GlyphVertex) == 20);

// A placed glyph is its quad as two triangles of a triangle list.
inline constexpr int kPlacedGlyphVertices = 6;

// Cell of character code `code` (a signed 8-bit value) in glyph bank `bank`:
// bank * 128 + code - 32. -1 for another bank or when that lies outside the
// picture's 256 cells.
int GlyphCell(int bank, char code);

// The four vertices of a cell: a 16 x 16 strip standing on the origin, lower
// edge on the lower edge of the cell (picture row 0 is the top).
void BuildGlyphQuad(int cell, GlyphVertex (&quad)[kGlyphVerticesPerCell]);

// The cell's quad scaled by (scaleX, scaleY) and moved to (x, y), as the two
// triangles a strip of the quad rasterises, in the same vertex order:
// (0, 1, 2) and (2, 1, 3). Each corner is corner * scale + origin, the sum a
// world matrix of that scale and translation makes, so the pixels match.
void PlaceGlyph(int cell, float x, float y, float scaleX, float scaleY,
                std::span<GlyphVertex, kPlacedGlyphVertices> out);

// y of a text-grid row (row 0 is the top line).
constexpr int GridRowY(int row) {
    return kTopRowY - kGlyphSize * row;
}
constexpr int GridColumnX(int column) {
    return column * kGlyphAdvance;
}
