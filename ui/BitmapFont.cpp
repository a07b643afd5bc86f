/*
 * Draws text as textured quads through one dynamic vertex buffer. Begin2D sets the render state
 * and remembers the frame, the text methods turn their positions into screen coordinates and pass
 * them to DrawGlyphs, and End2D puts the scene's state back. DrawGlyphs splits a string into
 * batches that fit the buffer, and LockGlyphs finds room for each. usedGlyphs_ carries the fill
 * level from one draw to the next until Begin2D resets it.
 */
#include "ui/BitmapFont.h"

#include <cstring>
#include <span>

#include "platform/D3dxMath.h"
#include "platform/Device.h"
#include "platform/RenderPresets.h"
#include "shell/Globals.h"
#include "ui/FormatSignificant.h"
#include "ui/GlyphLayout.h"

namespace {

// Must describe GlyphVertex exactly: the buffer is created with it and the draws interpret the
// vertices by it.
constexpr std::uint32_t kGlyphFvf = Fvf::Xyz | Fvf::Tex1;
constexpr std::uint32_t kTextAmbientReset = 0xFF000000u;
constexpr std::uint32_t kPlacedGlyphBytes = kPlacedGlyphVertices * sizeof(GlyphVertex);

} // namespace

BitmapFont::BitmapFont(const char* fileName) {
    // If the picture fails to load, no buffer is made; DrawGlyphs tests device_ and text_ before
    // it draws.
    if (texture_.LoadFromFile(fileName, Format::R8G8B8)) {
        MakeTextBuffer();
    }
}

BitmapFont::~BitmapFont() {
    text_.reset();
    // The texture handle releases its texture as the last member to go.
}

bool BitmapFont::MakeTextBuffer() {
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return false;
    }
    // Built in a local first, so a failure leaves text_ and device_ as they were.
    std::unique_ptr<VertexBuffer> buffer;
    // Dynamic usage is what permits the Discard and NoOverwrite locks in LockGlyphs.
    if (Failed(device->CreateVertexBuffer(kTextBufferGlyphs * kPlacedGlyphBytes,
                                          Usage::WriteOnly | Usage::Dynamic, kGlyphFvf,
                                          Pool::Default, buffer)) ||
        buffer == nullptr) {
        return false;
    }
    text_ = std::move(buffer);
    device_ = device;
    return true;
}

// Only stores the colour; the next DrawGlyphs call applies it, so it can change between strings.
// Alpha is stored but not used for drawing there.
void BitmapFont::SetColor(float red, float green, float blue, float alpha) {
    color_[0] = red;
    color_[1] = green;
    color_[2] = blue;
    color_[3] = alpha;
}

void BitmapFont::Begin2D(const FrameContext& frame) {
    // Only the address is kept, so the frame must outlive the matching End2D.
    frame_ = &frame;
    // Each text layer fills the buffer from the start, so every frame makes
    // the same calls and leaves the same bytes.
    usedGlyphs_ = 0;
    Device& d = frame.device;
    d.SetTexture(0, texture_.Get());
    Apply(d, 0, preset::kModulateTexture);
    // Alpha comes from the current colour, which at stage 0 is the diffuse one, since the R8G8B8
    // picture has no alpha of its own.
    SetStage(d, 0, TextureStageState::AlphaOp, TextureOp::SelectArg1);
    SetStage(d, 0, TextureStageState::AlphaArg1, TextureArg::Current);
    SetState(d, RenderState::AlphaBlendEnable, true);
    Apply(d, preset::kTextFactors);
    SetState(d, RenderState::ZEnable, false);
    // Bottom is 0 and top is the screen height, so y grows upward from the lower left corner.
    d.SetTransform(TransformState::Projection,
                   MatrixOrthoOffCenterLH(0.0f, static_cast<float>(kTextScreenWidth), 0.0f,
                                          static_cast<float>(kTextScreenHeight), -1.0f, 1.0f));
    SetState(d, RenderState::CullMode, CullMode::None);
    // Lighting must be on, because DrawGlyphs passes the text colour as ambient light.
    SetState(d, RenderState::Lighting, true);
}

void BitmapFont::End2D() {
    // Makes an End2D without a Begin2D, or a second one in a row, do nothing.
    if (frame_ == nullptr) {
        return;
    }
    Device& d = frame_->device;
    SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Disable);
    SetState(d, RenderState::AlphaBlendEnable, false);
    SetState(d, RenderState::SrcBlend, Blend::One);
    SetState(d, RenderState::DestBlend, Blend::Zero);
    SetState(d, RenderState::ZEnable, true);
    d.SetTransform(TransformState::Projection, frame_->projection);
    // The frame's view matrix goes into the World slot, replacing the identity that DrawGlyphs
    // left there.
    d.SetTransform(TransformState::World, frame_->view);
    SetState(d, RenderState::Lighting, false);
    d.SetRenderState(RenderState::Ambient, kTextAmbientReset);
    frame_ = nullptr;
}

GlyphVertex* BitmapFont::LockGlyphs(int glyphs, std::uint32_t& firstVertex) {
    // Earlier draws of this frame may still read their glyphs: append after
    // them, and start over (letting the old contents go) only in a new text
    // layer or when full.
    std::uint32_t flags = LockFlags::NoOverwrite;
    // The caller must not ask for more than kTextBufferGlyphs. A request that exactly fills the
    // buffer is still appended; one glyph more restarts at offset 0.
    if (usedGlyphs_ == 0 || usedGlyphs_ + glyphs > kTextBufferGlyphs) {
        usedGlyphs_ = 0;
        flags = LockFlags::Discard;
    }
    std::uint8_t* data = nullptr;
    // The lock offset is in bytes, while firstVertex below counts vertices for the draw call.
    const auto offset = static_cast<std::uint32_t>(usedGlyphs_) * kPlacedGlyphBytes;
    if (Failed(text_->Lock(offset, static_cast<std::uint32_t>(glyphs) * kPlacedGlyphBytes, &data,
                           flags)) ||
        data == nullptr) {
        return nullptr;
    }
    firstVertex = static_cast<std::uint32_t>(usedGlyphs_ * kPlacedGlyphVertices);
    usedGlyphs_ += glyphs;
    // After a non-null result the caller must fill all the requested glyphs and unlock the buffer
    // before drawing.
    return reinterpret_cast<GlyphVertex*>(data);
}

void BitmapFont::DrawGlyphs(const char* text, int bank, float x, float y, float scaleX,
                            float scaleY) {
    if (device_ == nullptr) {
        return;
    }
    Device& d = *device_;
    // The colour reaches the glyphs as the lit colour of normal-less vertices
    // under the white material; alpha stays out (0x00RRGGBB).
    d.SetRenderState(RenderState::Ambient, PackArgb(color_[0], color_[1], color_[2], 0.0f));
    // Glyphs are placed on the text screen already; whatever the world
    // transform held since Begin2D (the menu's panel) must not move them.
    d.SetTransform(TransformState::World, Matrix4::MakeIdentity());
    d.SetStreamSource(0, text_.get(), sizeof(GlyphVertex));
    d.SetVertexShader(kGlyphFvf);
    // Tested after the state calls, so a null string still sets colour, transform and stream.
    if (text == nullptr || text_ == nullptr) {
        return;
    }
    const float advance = static_cast<float>(kGlyphAdvance) * scaleX;
    for (int first = 0; text[first] != '\0';) {
        // The characters up to the next buffer-full of drawn glyphs. Codes
        // outside the picture draw nothing but still take their place.
        int end = first;
        int glyphs = 0;
        for (; text[end] != '\0'; ++end) {
            if (GlyphCell(bank, text[end]) >= 0) {
                // Tested only for a drawable character, so undrawable ones after a full batch
                // still join it.
                if (glyphs == kTextBufferGlyphs) {
                    break;
                }
                ++glyphs;
            }
        }
        // No glyph counted means the scan reached the end of the string, so nothing is left to
        // draw.
        if (glyphs == 0) {
            return;
        }
        std::uint32_t firstVertex = 0;
        GlyphVertex* out = LockGlyphs(glyphs, firstVertex);
        if (out == nullptr) {
            return;
        }
        for (int i = first; i < end; ++i) {
            const int cell = GlyphCell(bank, text[i]);
            if (cell >= 0) {
                // Uses the index in the whole string, not in the batch, so later batches and
                // skipped characters keep their place: with an advance of 10, character 3 starts
                // at x + 30.
                PlaceGlyph(cell, x + advance * static_cast<float>(i), y, scaleX, scaleY,
                           std::span<GlyphVertex, kPlacedGlyphVertices>(out, kPlacedGlyphVertices));
                out += kPlacedGlyphVertices;
            }
        }
        // The buffer must be unlocked before the draw reads it. Each glyph is two triangles.
        text_->Unlock();
        d.DrawPrimitive(PrimitiveType::TriangleList, firstVertex,
                        static_cast<std::uint32_t>(glyphs * 2));
        first = end;
    }
}

void BitmapFont::DrawGridText(int col, int row, const char* text, int bank) {
    DrawGlyphs(text, bank, static_cast<float>(GridColumnX(col)), static_cast<float>(GridRowY(row)),
               1.0f, 1.0f);
}

void BitmapFont::DrawScaledText(int x, int y, const char* text, int bank, float scaleX,
                                float scaleY) {
    DrawGlyphs(text, bank, static_cast<float>(x), static_cast<float>(y), scaleX, scaleY);
}

void BitmapFont::DrawLabeledNumber(int col, int row, float value, const char* label) {
    if (label != nullptr) {
        DrawGridText(col, row, label, 0);
        // Leaves one blank column: a three-letter label at column 2 puts the number at column 6.
        col += static_cast<int>(std::strlen(label)) + 1;
    }
    FormatSignificant(value, 3, numberBuffer_);
    DrawGridText(col, row, numberBuffer_, 0);
}

void BitmapFont::DrawLabeledVector(int col, int row, const Vector3& vector, const char* label) {
    if (label != nullptr) {
        DrawGridText(col, row, label, 0);
        col += static_cast<int>(std::strlen(label)) + 1;
    }
    const float components[3] = {vector.x, vector.y, vector.z};
    for (int i = 0; i < 3; ++i) {
        FormatSignificant(components[i], 2, numberBuffer_);
        // Components start 10 columns apart, at col, col + 10 and col + 20. Each is drawn before
        // the next one overwrites the shared numberBuffer_.
        DrawGridText(col + 10 * i, row, numberBuffer_, 0);
    }
}
