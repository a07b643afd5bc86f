#pragma once

// The fixed-pitch bitmap font that draws every on-screen text. One texture
// holds 256 glyphs in a 16 x 16 grid and one static vertex buffer a ready-made
// quad per glyph, so a character costs one world-matrix change and one draw.
// Text lives on an 800 x 600 text screen (origin bottom-left, y up) whatever
// the back-buffer size. All drawing happens between Begin2D and End2D.

#include <memory>

#include "assets/TextureHandle.h"
#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/FrameContext.h"

class VertexBuffer;

inline constexpr const char* kFontFileName = "data/font.bmp";
inline constexpr std::size_t kNumberBufferSize = 100;

class BitmapFont {
  public:
    // Loads the font picture and builds the glyph buffer on the current
    // device; after any failure the font is not Ready and draws nothing.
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

    bool Ready() const { return glyphs_ != nullptr; }
    const char* NumberText() const { return numberBuffer_; }
    const VertexBuffer* GlyphBuffer() const { return glyphs_.get(); }

  private:
    bool BuildGlyphBuffer();
    void DrawGlyphs(const char* text, int bank, float x, float y, float scaleX, float scaleY);

    TextureHandle texture_;
    Device* device_ = nullptr;            // the glyph buffer's
    const FrameContext* frame_ = nullptr; // in text mode
    float color_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    char numberBuffer_[kNumberBufferSize] = {};
    std::unique_ptr<VertexBuffer> glyphs_;
};
