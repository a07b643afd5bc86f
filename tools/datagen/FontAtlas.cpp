#include "FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace datagen {

namespace {

constexpr int kCell = 16;
constexpr int kPixelsPerEm = 15; // 9 px advance, caps 11 px, descenders 4 px
constexpr int kBaseline = 12;    // rows above the baseline inside a cell
constexpr int kPenX = 1;         // left margin inside the 11-unit advance

// Owns the FreeType library and one face.
class FontFace {
  public:
    explicit FontFace(const std::string& path) {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0 ||
            FT_Set_Pixel_Sizes(face_, 0, kPixelsPerEm) != 0) {
            face_ = nullptr;
        }
    }
    ~FontFace() {
        if (face_ != nullptr) {
            FT_Done_Face(face_);
        }
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Ok() const { return face_ != nullptr; }

    // Draws one character, anti-aliased, into cell `cell` (white on black).
    void DrawGlyph(Picture& atlas, int cell, unsigned code) const {
        if (FT_Load_Char(face_, code, FT_LOAD_RENDER) != 0) {
            return;
        }
        const FT_GlyphSlot g = face_->glyph;
        const int cellX = (cell % 16) * kCell, cellY = (cell / 16) * kCell;
        const int left = kPenX + g->bitmap_left, top = kBaseline - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                int x = left + int(col), y = top + int(row);
                if (x < 0 || y < 0 || x >= kCell || y >= kCell) {
                    continue; // stays inside its own cell
                }
                std::uint8_t v = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
                std::uint8_t* p = atlas.At(cellX + x, cellY + y);
                p[0] = p[1] = p[2] = std::max(p[0], v);
            }
        }
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Distance from point (px, py) to segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Distance to a quarter circle around (cx, cy) of radius r, in the quadrant
// given by the signs sx, sy (the arc's points have sign(x - cx) = sx, ...).
double ArcDistance(double px, double py, double cx, double cy, double r, int sx, int sy) {
    double dx = px - cx, dy = py - cy;
    if (dx * sx >= 0 && dy * sy >= 0) {
        return std::fabs(std::hypot(dx, dy) - r);
    }
    double d1 = std::hypot(px - (cx + sx * r), py - cy);
    double d2 = std::hypot(px - cx, py - (cy + sy * r));
    return std::min(d1, d2);
}

// The menu frame: 2-pixel lines centred on the edges of the menu's panel, which
// lie (in cell pixels, y down) at y = 5 (top), y = 11 (bottom), x = 6 (left) and
// x = 11 (right). Edge pieces run the full cell so that copies 11 pixels apart
// join seamlessly; corners turn with a small radius.
double FrameDistance(int piece, double x, double y) {
    constexpr double T = 5, B = 11, L = 6, R = 11, r = 3, E = kCell;
    switch (piece) {
    case 0: // top-left
        return std::min({SegmentDistance(x, y, L + r, T, E, T),
                         ArcDistance(x, y, L + r, T + r, r, -1, -1),
                         SegmentDistance(x, y, L, T + r, L, E)});
    case 1: // top
        return SegmentDistance(x, y, 0, T, E, T);
    case 2: // top-right
        return std::min({SegmentDistance(x, y, 0, T, R - r, T),
                         ArcDistance(x, y, R - r, T + r, r, 1, -1),
                         SegmentDistance(x, y, R, T + r, R, E)});
    case 3: // left
        return SegmentDistance(x, y, L, 0, L, E);
    case 5: // right
        return SegmentDistance(x, y, R, 0, R, E);
    case 6: // bottom-left
        return std::min({SegmentDistance(x, y, L, 0, L, B - r),
                         ArcDistance(x, y, L + r, B - r, r, -1, 1),
                         SegmentDistance(x, y, L + r, B, E, B)});
    case 7: // bottom
        return SegmentDistance(x, y, 0, B, E, B);
    case 8: // bottom-right
        return std::min({SegmentDistance(x, y, R, 0, R, B - r),
                         ArcDistance(x, y, R - r, B - r, r, 1, 1),
                         SegmentDistance(x, y, 0, B, R - r, B)});
    default:
        return 1e9;
    }
}

void DrawFramePiece(Picture& atlas, int piece) {
    const int cell = kFrameFirstCell + piece;
    const int cellX = (cell % 16) * kCell, cellY = (cell / 16) * kCell;
    constexpr int kSamples = 4;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
                    inside += FrameDistance(piece, px, py) <= 1.0 ? 1 : 0;
                }
            }
            std::uint8_t v = std::uint8_t((inside * 255 + 8) / (kSamples * kSamples));
            std::uint8_t* p = atlas.At(cellX + x, cellY + y);
            p[0] = p[1] = p[2] = v;
        }
    }
}

} // namespace

Picture MakeFontAtlas() {
    const std::string dir = ORVANTA_FONT_DIR;
    FontFace regular(dir + "/DejaVuSansMono.ttf");
    FontFace bold(dir + "/DejaVuSansMono-Bold.ttf");
    if (!regular.Ok() || !bold.Ok()) {
        std::fprintf(stderr, "datagen: cannot read the DejaVu Sans Mono fonts in %s\n",
                     dir.c_str());
        return {};
    }
    Picture atlas(256, 256, 3);
    for (unsigned code = 33; code <= 126; ++code) {
        regular.DrawGlyph(atlas, int(code) - 32, code);
        bold.DrawGlyph(atlas, 128 + int(code) - 32, code);
    }
    for (int piece = 0; piece < 9; ++piece) {
        DrawFramePiece(atlas, piece);
    }
    return atlas;
}

} // namespace datagen
