#include "ui/BitmapFont.h"

#include <cstring>

#include "platform/D3dxMath.h"
#include "platform/Device.h"
#include "platform/RenderPresets.h"
#include "shell/Globals.h"
#include "ui/FormatSignificant.h"
#include "ui/GlyphLayout.h"

namespace {

constexpr std::uint32_t kGlyphFvf = Fvf::Xyz | Fvf::Tex1;
constexpr std::uint32_t kTextAmbientReset = 0xFF000000u;

} // namespace

BitmapFont::BitmapFont(const char* fileName) {
    if (texture_.LoadFromFile(fileName, Format::R8G8B8)) {
        BuildGlyphBuffer();
    }
}

BitmapFont::~BitmapFont() {
    glyphs_.reset();
    // The texture handle releases its texture as the last member to go.
}

bool BitmapFont::BuildGlyphBuffer() {
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return false;
    }
    std::unique_ptr<VertexBuffer> buffer;
    if (Failed(device->CreateVertexBuffer(kGlyphBufferBytes, Usage::WriteOnly, kGlyphFvf,
                                          Pool::Default, buffer)) ||
        buffer == nullptr) {
        return false;
    }
    std::uint8_t* data = nullptr;
    if (Failed(buffer->Lock(0, kGlyphBufferBytes, &data, 0)) || data == nullptr) {
        return false;
    }
    for (int cell = 0; cell < kGlyphCells; ++cell) {
        GlyphVertex quad[kGlyphVerticesPerCell];
        BuildGlyphQuad(cell, quad);
        std::memcpy(data + cell * sizeof quad, quad, sizeof quad);
    }
    buffer->Unlock();
    glyphs_ = std::move(buffer);
    device_ = device;
    return true;
}

void BitmapFont::SetColor(float red, float green, float blue, float alpha) {
    color_[0] = red;
    color_[1] = green;
    color_[2] = blue;
    color_[3] = alpha;
}

void BitmapFont::Begin2D(const FrameContext& frame) {
    frame_ = &frame;
    Device& d = frame.device;
    d.SetTexture(0, texture_.Get());
    Apply(d, 0, preset::kModulateTexture);
    SetStage(d, 0, TextureStageState::AlphaOp, TextureOp::SelectArg1);
    SetStage(d, 0, TextureStageState::AlphaArg1, TextureArg::Current);
    SetState(d, RenderState::AlphaBlendEnable, true);
    Apply(d, preset::kTextFactors);
    SetState(d, RenderState::ZEnable, false);
    d.SetTransform(TransformState::Projection,
                   MatrixOrthoOffCenterLH(0.0f, static_cast<float>(kTextScreenWidth), 0.0f,
                                          static_cast<float>(kTextScreenHeight), -1.0f, 1.0f));
    SetState(d, RenderState::CullMode, CullMode::None);
    SetState(d, RenderState::Lighting, true);
}

void BitmapFont::End2D() {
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
    d.SetTransform(TransformState::World, frame_->view);
    SetState(d, RenderState::Lighting, false);
    d.SetRenderState(RenderState::Ambient, kTextAmbientReset);
    frame_ = nullptr;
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
    d.SetStreamSource(0, glyphs_.get(), sizeof(GlyphVertex));
    d.SetVertexShader(kGlyphFvf);
    if (text == nullptr || glyphs_ == nullptr) {
        return;
    }
    Matrix4 world = Matrix4::MakeIdentity();
    world(0, 0) = scaleX;
    world(1, 1) = scaleY;
    world(3, 1) = y;
    const float advance = static_cast<float>(kGlyphAdvance) * scaleX;
    for (int i = 0; text[i] != '\0'; ++i) {
        world(3, 0) = x + advance * static_cast<float>(i);
        const int cell = GlyphCell(bank, text[i]);
        // Codes outside the picture draw nothing but still take their place.
        if (cell < 0) {
            continue;
        }
        d.SetTransform(TransformState::World, world);
        d.DrawPrimitive(PrimitiveType::TriangleStrip,
                        static_cast<std::uint32_t>(cell * kGlyphVerticesPerCell), 2);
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
        DrawGridText(col + 10 * i, row, numberBuffer_, 0);
    }
}
