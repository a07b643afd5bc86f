#pragma once

// Reads back what text a RecordingDevice was asked to draw with a BitmapFont:
// every glyph draw becomes (position, scale, cell, colour), and grid-placed
// glyphs can be read as lines of text, cell by cell.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/recording/RecordingDevice.h"

struct DrawnGlyph {
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int cell = -1;
    std::uint32_t ambient = 0;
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

// All draws from the glyph buffer `glyphBuffer` (RecordingDevice buffer index).
inline std::vector<DrawnGlyph> DecodeGlyphs(const RecordingDevice& device, int glyphBuffer) {
    std::vector<DrawnGlyph> glyphs;
    Matrix4 world = Matrix4::MakeIdentity();
    std::uint32_t ambient = 0;
    for (const CallRecord& r : device.Calls()) {
        if (r.call == DeviceCall::SetTransform &&
            r.args[0] == static_cast<std::uint32_t>(TransformState::World)) {
            world = r.matrix;
        } else if (r.call == DeviceCall::SetRenderState &&
                   r.args[0] == static_cast<std::uint32_t>(RenderState::Ambient)) {
            ambient = r.args[1];
        } else if (r.call == DeviceCall::DrawPrimitive && r.resource == glyphBuffer) {
            DrawnGlyph g;
            g.x = world(3, 0);
            g.y = world(3, 1);
            g.scaleX = world(0, 0);
            g.scaleY = world(1, 1);
            g.cell = static_cast<int>(r.args[1] / 4);
            g.ambient = ambient;
            glyphs.push_back(g);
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
