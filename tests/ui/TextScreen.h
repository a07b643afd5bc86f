#pragma once

// Reads back what text a RecordingDevice was asked to draw with a BitmapFont:
// every glyph in the font's draws becomes (position, scale, cell, colour),
// and grid-placed glyphs can be read as lines of text, cell by cell.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/recording/RecordingDevice.h"
#include "ui/GlyphLayout.h"

struct DrawnGlyph {
    float x = 0.0f; // lower-left corner on the text screen
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int cell = -1;
    std::uint32_t ambient = 0;
    int draw = 0; // which of the font's draws, counted from 0
    // The six vertices are exactly the cell's placed quad (both triangles).
    bool wellFormed = false;
};

// Character of a cell as the texts of this program use the banks: cells
// 0-95 are bank-0 ASCII, 96-127 bank-1 codes 0-31 (the frame pieces),
// 128-255 bank-1 ASCII.
struct GlyphChar {
    char code;
    int bank;
};
inline GlyphChar CellChar(int cell) {
    if (cell < 96) {
        return {static_cast<char>(cell + 32), 0};
    }
    return {static_cast<char>(cell - 96), 1};
}

// The glyphs of every draw from the font's text buffer `textBuffer`
// (RecordingDevice buffer index), each six vertices of a triangle list read
// back through the world transform of its draw.
inline std::vector<DrawnGlyph> DecodeGlyphs(const RecordingDevice& device, int textBuffer) {
    std::vector<DrawnGlyph> glyphs;
    Matrix4 world = Matrix4::MakeIdentity();
    std::uint32_t ambient = 0;
    int draw = 0;
    for (const CallRecord& r : device.Calls()) {
        if (r.call == DeviceCall::SetTransform &&
            r.args[0] == static_cast<std::uint32_t>(TransformState::World)) {
            world = r.matrix;
        } else if (r.call == DeviceCall::SetRenderState &&
                   r.args[0] == static_cast<std::uint32_t>(RenderState::Ambient)) {
            ambient = r.args[1];
        } else if (r.call == DeviceCall::DrawPrimitive && r.resource == textBuffer) {
            const bool list = r.args[0] == static_cast<std::uint32_t>(PrimitiveType::TriangleList);
            const std::size_t count = r.vertices.size() / sizeof(GlyphVertex);
            std::vector<GlyphVertex> v(count);
            std::memcpy(v.data(), r.vertices.data(), count * sizeof(GlyphVertex));
            for (std::size_t first = 0; first + kPlacedGlyphVertices <= count;
                 first += kPlacedGlyphVertices) {
                const GlyphVertex& lowerLeft = v[first];
                const GlyphVertex& upperRight = v[first + kPlacedGlyphVertices - 1];
                DrawnGlyph g;
                g.scaleX = (upperRight.x - lowerLeft.x) / static_cast<float>(kGlyphSize);
                g.scaleY = (upperRight.y - lowerLeft.y) / static_cast<float>(kGlyphSize);
                const int column = static_cast<int>(std::lround(lowerLeft.u * 16.0f));
                const int row = static_cast<int>(std::lround(lowerLeft.v * 16.0f)) - 1;
                g.cell = row * 16 + column;
                GlyphVertex expected[kPlacedGlyphVertices];
                PlaceGlyph(g.cell, lowerLeft.x, lowerLeft.y, g.scaleX, g.scaleY, expected);
                g.wellFormed = list && std::memcmp(expected, &v[first], sizeof expected) == 0;
                g.x = lowerLeft.x * world(0, 0) + world(3, 0);
                g.y = lowerLeft.y * world(1, 1) + world(3, 1);
                g.scaleX *= world(0, 0);
                g.scaleY *= world(1, 1);
                g.ambient = ambient;
                g.draw = draw;
                glyphs.push_back(g);
            }
            ++draw;
        }
    }
    return glyphs;
}

struct GridGlyph {
    char code = ' ';
    int bank = 0;
    std::uint32_t ambient = 0;
};

// Unscaled glyphs on the 11 x 16 text grid by (row, column); later draws win.
class TextGrid {
  public:
    explicit TextGrid(const std::vector<DrawnGlyph>& glyphs) {
        for (const DrawnGlyph& g : glyphs) {
            const int column = static_cast<int>(g.x) / 11;
            const int row = (584 - static_cast<int>(g.y)) / 16;
            if (g.scaleX != 1.0f || g.scaleY != 1.0f || column * 11 != static_cast<int>(g.x) ||
                584 - row * 16 != static_cast<int>(g.y)) {
                offGrid_.push_back(g);
                continue;
            }
            const GlyphChar c = CellChar(g.cell);
            cells_[{row, column}] = {c.code, c.bank, g.ambient};
        }
    }

    // `length` characters from (row, column); ' ' where nothing was drawn.
    std::string Text(int row, int column, int length) const {
        std::string text;
        for (int i = 0; i < length; ++i) {
            auto it = cells_.find({row, column + i});
            text += it == cells_.end() ? ' ' : it->second.code;
        }
        return text;
    }
    // The drawn row from its first to its last glyph, with the first column.
    std::pair<int, std::string> Line(int row) const {
        int first = -1;
        int last = -1;
        for (const auto& [key, glyph] : cells_) {
            if (key.first == row) {
                if (first < 0) {
                    first = key.second;
                }
                last = key.second;
            }
        }
        if (first < 0) {
            return {-1, std::string()};
        }
        return {first, Text(row, first, last - first + 1)};
    }
    const GridGlyph* At(int row, int column) const {
        auto it = cells_.find({row, column});
        return it == cells_.end() ? nullptr : &it->second;
    }
    std::size_t Count() const { return cells_.size(); }
    const std::vector<DrawnGlyph>& OffGrid() const { return offGrid_; }

  private:
    std::map<std::pair<int, int>, GridGlyph> cells_;
    std::vector<DrawnGlyph> offGrid_;
};
