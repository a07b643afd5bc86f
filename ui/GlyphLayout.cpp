/*
 * Maps characters to font cells and cells to placed triangles; PlaceGlyph scales and moves the
 * corners that BuildGlyphQuad makes, and neither checks the cell, so a -1 from GlyphCell must be
 * dropped first.
 */
#include "ui/GlyphLayout.h"

int GlyphCell(int bank, char code) {
    if (bank != 0 && bank != 1) {
        return -1;
    }
    // 'A' (65) is cell 33 in bank 0 and 161 in bank 1. Codes above 127 turn negative, so bank 0
    // rejects them.
    const int cell = bank * 128 + static_cast<signed char>(code) - 32;
    return cell >= 0 && cell < kGlyphCells ? cell : -1;
}

void BuildGlyphQuad(int cell, GlyphVertex (&quad)[kGlyphVerticesPerCell]) {
    constexpr float kCellUv = 1.0f / 16.0f;
    // Cell 33 is column 1, row 2: u 0.0625 to 0.125, v 0.125 to 0.1875.
    const int column = cell % 16;
    const int row = cell / 16;
    const float uLeft = static_cast<float>(column) * kCellUv;
    const float uRight = uLeft + kCellUv;
    const float vBottom = static_cast<float>(row + 1) * kCellUv;
    const float vTop = vBottom - kCellUv;
    const float size = static_cast<float>(kGlyphSize);
    quad[0] = {0.0f, 0.0f, 0.0f, uLeft, vBottom};
    quad[1] = {0.0f, size, 0.0f, uLeft, vTop};
    quad[2] = {size, 0.0f, 0.0f, uRight, vBottom};
    quad[3] = {size, size, 0.0f, uRight, vTop};
}

void PlaceGlyph(int cell, float x, float y, float scaleX, float scaleY,
                std::span<GlyphVertex, kPlacedGlyphVertices> out) {
    GlyphVertex quad[kGlyphVerticesPerCell];
    BuildGlyphQuad(cell, quad);
    for (GlyphVertex& corner : quad) {
        corner.x = corner.x * scaleX + x;
        corner.y = corner.y * scaleY + y;
    }
    constexpr int kListOrder[kPlacedGlyphVertices] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < kPlacedGlyphVertices; ++i) {
        out[i] = quad[kListOrder[i]];
    }
}
