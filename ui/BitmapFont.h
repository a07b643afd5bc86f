#pragma once

// The fixed-pitch bitmap font that draws every on-screen text. One texture
// holds 256 glyphs in a 16 x 16 grid. A string's glyphs are placed on the CPU
// into a dynamic vertex buffer made with the font, so a string costs one
// draw however long it is (strings longer than the buffer take one draw per
// buffer-full). Text lives on an 800 x 600 text screen (origin bottom-left,
// y up) whatever the back-buffer size. All drawing happens between Begin2D
// and End2D.

#include <memory>

#include "assets/TextureHandle.h"
#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/FrameContext.h"
#include "ui/GlyphLayout.h"

class VertexBuffer;

inline constexpr const char* kFontFileName = "data/font.bmp";
inline constexpr std::size_t kNumberBufferSize = 100;
// Glyphs the text buffer holds: more than the longest line on the text screen
// (800 / 11 + 1), so every line of the program is one draw.
inline constexpr int kTextBufferGlyphs = 128;

class BitmapFont {
  public:
    // Loads the font picture and makes the text buffer on the current device;
    // after either fails the font is not Ready and draws nothing.
    explicit BitmapFont(const char* fileName);
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // Takes effect with the next draw call. Alpha is kept but not drawn.
    void SetColor(float red, float green, float blue, float alpha);

    // Text mode on the frame's device: font texture, screen blend, no depth
    // test, the text screen's projection. End2D puts back the frame's camera
    // and projection and the states Begin2D changed. Not nestable; `frame`
    // must last until End2D. Text goes to the device the glyphs were built on.
    void Begin2D(const FrameContext& frame);
    void End2D();

    // First character at grid column col, row row (11 x 16 units, row 0 on top).
    void DrawGridText(int col, int row, const char* text, int bank);
    // First glyph's lower-left corner at (x, y), glyphs scaled.
    void DrawScaledText(int x, int y, const char* text, int bank, float scaleX, float scaleY);
    // "label value" with three significant digits; label may be null.
    void DrawLabeledNumber(int col, int row, float value, const char* label);
    // "label x y z", two significant digits each, ten columns apart.
    void DrawLabeledVector(int col, int row, const Vector3& vector, const char* label);

    bool Ready() const { return text_ != nullptr; }
    const char* NumberText() const { return numberBuffer_; }
    const VertexBuffer* TextBuffer() const { return text_.get(); }

  private:
    bool MakeTextBuffer();
    void DrawGlyphs(const char* text, int bank, float x, float y, float scaleX, float scaleY);
    // Locks room for `glyphs` placed glyphs after the ones drawn earlier (from
    // the start again, discarding, when they do not fit); null when the lock
    // fails. firstVertex receives the draw's first vertex.
    GlyphVertex* LockGlyphs(int glyphs, std::uint32_t& firstVertex);

    TextureHandle texture_;
    Device* device_ = nullptr;            // the glyph buffer's
    const FrameContext* frame_ = nullptr; // in text mode
    float color_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    char numberBuffer_[kNumberBufferSize] = {};
    std::unique_ptr<VertexBuffer> text_;
    int usedGlyphs_ = 0; // of text_, since its last discard; 0: discard next
};
