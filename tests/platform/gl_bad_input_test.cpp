// Bad calls into the devices: each fails (or is skipped) with its own result
// and without a crash. The OpenGL device leaves no GL error behind and keeps
// drawing correctly, the Vulkan device no validation message; the recording
// device refuses the same calls by the same rules.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <functional>

#include "platform/VertexLayout.h"
#include "platform/recording/RecordingDevice.h"
#include "shader/ShaderProgram.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"
#include "tests/support/VulkanDeviceFixture.h"

namespace {

// Borrowed pointers: the test that fills this keeps the owners alive until the call is done. The
// foreign pair belongs to a separate RecordingDevice.
struct Resources {
    VertexBuffer* buffer; // 4 ColorVertex, a full-screen quad
    Texture* texture;     // 1 x 1
    VertexBuffer* foreignBuffer;
    Texture* foreignTexture;
};

// One table row. The call returns the result of the step under test, and rows that give no
// expected value must return kInvalidCall.
struct BadCall {
    const char* name;
    std::function<Result(Device&, const Resources&)> call;
    Result expected = kInvalidCall;
};

// Selects stream 1, which is refused although the register and end tokens after it are well
// formed.
const std::uint32_t kBadDeclaration[] = {0x20000001u, 0x40020000u, 0xFFFFFFFFu};
// STREAM(0), REG(0, FLOAT3), then SKIP(1) up to the longest declaration read,
// with no END token inside it.
const auto kUnendedDeclaration = [] {
    // The array is exactly as long as the reading limit, so a reader that honours the limit stays
    // inside it while finding no end token.
    std::array<std::uint32_t, kMaxDeclarationTokens> tokens{};
    tokens.fill(0x50010000u);
    tokens[0] = 0x20000000u;
    tokens[1] = 0x40020000u;
    return tokens;
}();
// Eight floats fill two 4-float registers. The constant rows with a count of 2 therefore pass
// enough data, and the register range is their one fault.
const float kFloats[8] = {};

// Reads the front buffer into a surface of `device` `grow` pixels wider than
// `d`'s display, locked first when `locked`.
Result ReadInto(Device& d, Device& maker, std::uint32_t grow, bool locked) {
    // The size comes from the device being read, even when another device makes the surface, so a
    // foreign surface has the right size and is refused for its owner alone.
    DisplayMode mode;
    d.GetDisplayMode(mode);
    std::unique_ptr<Surface> surface;
    if (Failed(
            maker.CreateImageSurface(mode.width + grow, mode.height, Format::A8R8G8B8, surface))) {
        // The rows expect kInvalidCall, so returning kOk makes a failed setup show up as a test
        // failure instead of passing for the refusal.
        return kOk; // not the failure looked for
    }
    LockedRect rect;
    if (locked && Failed(surface->LockRect(rect, 0))) {
        return kOk;
    }
    // The result is kept until the surface is unlocked, so that no surface is destroyed while
    // still locked.
    const Result result = d.GetFrontBuffer(surface.get());
    if (locked) {
        surface->UnlockRect();
    }
    return result;
}

// The same rows run against the OpenGL, Vulkan and recording devices. A row starts with a scene
// open, the four-vertex quad bound to stream 0 at 16 bytes a vertex and its vertex format set.
// That is why the drawing rows need no setup of their own, and why one plain BeginScene counts as
// nested.
const BadCall kBadCalls[] = {

        BadCall{"CullModeZero",
                [](Device& d, const Resources&) { return d.SetRenderState(RenderState::CullMode, 0); }},
        BadCall{"ZBiasAbove16",
                [](Device& d, const Resources&) { return d.SetRenderState(RenderState::ZBias, 17); }},
        BadCall{"BlendEleven",
                [](Device& d, const Resources&) { return d.SetRenderState(RenderState::SrcBlend, 11); }},
        BadCall{"UnknownRenderState",
                [](Device& d, const Resources&) {
                    return d.SetRenderState(static_cast<RenderState>(99), 0);
                }},
        BadCall{"StageEight",
                [](Device& d, const Resources&) {
                    // Stages run from 0 to 7, so 8 is the first one past the end.
                    return d.SetTextureStageState(8, TextureStageState::ColorOp, 4);
                }},
        BadCall{"TextureOpNine",
                [](Device& d, const Resources&) {
                    return d.SetTextureStageState(0, TextureStageState::ColorOp, 9);
                }},
        BadCall{"TextureArgThree",
                [](Device& d, const Resources&) {
                    return d.SetTextureStageState(0, TextureStageState::ColorArg1, 3);
                }},
        BadCall{"TransformedVertexFvf",
                [](Device& d, const Resources&) { return d.SetVertexShader(0x004); }},
        BadCall{"FvfWithoutPosition",
                [](Device& d, const Resources&) { return d.SetVertexShader(0x100); }},
        BadCall{"NineTextureSets",
                [](Device& d, const Resources&) { return d.SetVertexShader(0x902); }},
        BadCall{"UnknownShaderHandle",
                [](Device& d, const Resources&) { return d.SetVertexShader(0x1235); }},
        BadCall{"UnknownPixelShader",
                [](Device& d, const Resources&) { return d.SetPixelShader(7); }},
        BadCall{"DrawWithoutBuffer",
                [](Device& d, const Resources&) {
                    // Takes away the buffer the test has bound. The vertex format stays set, so
                    // the missing stream is the one thing wrong with the draw.
                    d.SetStreamSource(0, nullptr, 0);
                    return d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
                }},
        BadCall{"DrawPastTheEnd",
                [](Device& d, const Resources&) {
                    // Two strip triangles use four vertices. Starting at 1 they reach index 4, one
                    // past the last vertex of the quad.
                    return d.DrawPrimitive(PrimitiveType::TriangleStrip, 1, 2);
                }},
        BadCall{"DrawHugeCount",
                [](Device& d, const Resources&) {
                    // Three vertices for each of 0xFFFFFFFF triangles wrap to 0xFFFFFFFD in 32
                    // bits, so the range check must not depend on a 32-bit product.
                    return d.DrawPrimitive(PrimitiveType::TriangleList, 0, 0xFFFFFFFFu);
                }},
        BadCall{"DrawHugeStart",
                [](Device& d, const Resources&) {
                    // Start plus count is 0xFFFFFFF4 and still fits in 32 bits, but multiplied by
                    // the 16-byte stride it no longer does.
                    return d.DrawPrimitive(PrimitiveType::PointList, 0xFFFFFFF0u, 4);
                }},
        BadCall{"DrawUnknownType",
                [](Device& d, const Resources&) {
                    return d.DrawPrimitive(static_cast<PrimitiveType>(9), 0, 1);
                }},
        BadCall{"DrawLockedBuffer",
                [](Device& d, const Resources& r) {
                    // Offset 0 with size 0 locks the whole buffer, as in Direct3D 8.
                    std::uint8_t* p = nullptr;
                    r.buffer->Lock(0, 0, &p, 0);
                    const Result result = d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
                    // Unlocks before returning: the test draws from this same buffer afterwards,
                    // and a lock left open would make that draw fail too.
                    r.buffer->Unlock();
                    return result;
                }},
        BadCall{"DrawWiderStrideThanTheBuffer",
                [](Device& d, const Resources& r) {
                    // The stride is acceptable in itself; the fault appears at the draw. At 32
                    // bytes a vertex the 64-byte buffer holds two vertices, and the strip needs
                    // four.
                    d.SetStreamSource(0, r.buffer, 32);
                    return d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
                }},
        BadCall{"StrideZero",
                [](Device& d, const Resources& r) { return d.SetStreamSource(0, r.buffer, 0); }},
        BadCall{"StrideAbove2048",
                [](Device& d, const Resources& r) { return d.SetStreamSource(0, r.buffer, 2052); }},
        BadCall{"StreamOne",
                [](Device& d, const Resources& r) { return d.SetStreamSource(1, r.buffer, 16); }},
        BadCall{"ForeignBuffer",
                [](Device& d, const Resources& r) {
                    // Size, format and stride fit this device, so the refusal can come only from
                    // the buffer belonging to another one.
                    return d.SetStreamSource(0, r.foreignBuffer, 16);
                }},
        BadCall{"ForeignTexture",
                [](Device& d, const Resources& r) { return d.SetTexture(0, r.foreignTexture); }},
        BadCall{"TextureStageEight",
                [](Device& d, const Resources& r) { return d.SetTexture(8, r.texture); }},
        BadCall{"LockPastTheEnd",
                [](Device&, const Resources& r) {
                    std::uint8_t* p = nullptr;
                    // 60 + 8 is 68, four bytes past the end of the 64-byte buffer.
                    return r.buffer->Lock(60, 8, &p, 0);
                }},
        BadCall{"LockOffsetPastTheEnd",
                [](Device&, const Resources& r) {
                    std::uint8_t* p = nullptr;
                    // Size 0 names no end to check, so the offset has to be tested by itself: 65
                    // lies beyond the 64 bytes.
                    return r.buffer->Lock(65, 0, &p, 0);
                }},
        BadCall{"LockWithoutPointer",
                [](Device&, const Resources& r) { return r.buffer->Lock(0, 0, nullptr, 0); }},
        BadCall{"LockTwice",
                [](Device&, const Resources& r) {
                    std::uint8_t* p = nullptr;
                    r.buffer->Lock(0, 16, &p, 0);
                    // The ranges 0..15 and 16..31 do not overlap, yet the second lock is refused:
                    // a buffer takes one lock at a time. The single Unlock below belongs to the
                    // first.
                    const Result result = r.buffer->Lock(16, 16, &p, 0);
                    r.buffer->Unlock();
                    return result;
                }},
        BadCall{"UnlockUnlocked",
                [](Device&, const Resources& r) { return r.buffer->Unlock(); }},
        BadCall{"TextureLevelPastTheChain",
                [](Device&, const Resources& r) {
                    LockedRect rect;
                    // A 1 x 1 texture has just level 0, so level 1 is the first past its chain.
                    return r.texture->LockRect(1, rect, 0);
                }},
        BadCall{"TextureUnlockOtherLevel",
                [](Device&, const Resources& r) {
                    LockedRect rect;
                    r.texture->LockRect(0, rect, 0);
                    // Level 0 is locked and level 1 is not. The wrong unlock must fail, and level
                    // 0 is then released so that the texture is not left locked for the rest of
                    // the test.
                    const Result result = r.texture->UnlockRect(1);
                    r.texture->UnlockRect(0);
                    return result;
                }},
        BadCall{"EmptyBuffer",
                [](Device& d, const Resources&) {
                    std::unique_ptr<VertexBuffer> b;
                    return d.CreateVertexBuffer(0, 0, Fvf::ColoredVertex, Pool::Default, b);
                }},
        BadCall{"BufferWithBadFvf",
                [](Device& d, const Resources&) {
                    std::unique_ptr<VertexBuffer> b;
                    // The length of 64 is fine; the vertex code 0x004 is the one that is refused
                    // elsewhere too, when set as a vertex format.
                    return d.CreateVertexBuffer(64, 0, 0x004, Pool::Default, b);
                }},
        BadCall{"EmptyTexture",
                [](Device& d, const Resources&) {
                    std::unique_ptr<Texture> t;
                    return d.CreateTexture(0, 4, 1, 0, Format::R8G8B8, Pool::Default, t);
                }},
        BadCall{"DepthFormatTexture",
                [](Device& d, const Resources&) {
                    std::unique_ptr<Texture> t;
                    return d.CreateTexture(4, 4, 1, 0, Format::D16, Pool::Default, t);
                }},
        BadCall{"HugeTexture",
                [](Device& d, const Resources&) {
                    std::unique_ptr<Texture> t;
                    // Over a million pixels wide but only 4 rows high, so the total stays modest
                    // and the width itself must be what is refused.
                    return d.CreateTexture(1u << 20, 4, 1, 0, Format::R8G8B8, Pool::Default, t);
                }},
        BadCall{"ClearStencil",
                [](Device& d, const Resources&) {
                    // One flag that is accepted together with one that is not: the call must fail
                    // as a whole.
                    return d.Clear(ClearFlags::Target | ClearFlags::Stencil, 0, 1, 0);
                }},
        BadCall{"ClearNothing", [](Device& d, const Resources&) { return d.Clear(0, 0, 1, 0); }},
        BadCall{"VertexConstantPast95",
                [](Device& d, const Resources&) {
                    // Register 95 is the last one, so a count of 2 runs into 96. The pixel
                    // constants end at 7 in the same way.
                    return d.SetVertexShaderConstant(95, kFloats, 2);
                }},
        BadCall{"VertexConstantWithoutData",
                [](Device& d, const Resources&) {
                    return d.SetVertexShaderConstant(0, nullptr, 1);
                }},
        BadCall{"PixelConstantPast7",
                [](Device& d, const Resources&) {
                    return d.SetPixelShaderConstant(7, kFloats, 2);
                }},
        BadCall{"LightEight",
                [](Device& d, const Resources&) { return d.LightEnable(8, true); }},
        BadCall{"LightTypeZero",
                [](Device& d, const Resources&) {
                    // The other fields keep their defaults; only the type is replaced by a value
                    // that names no kind of light.
                    Light light;
                    light.type = static_cast<LightType>(0);
                    return d.SetLight(0, light);
                }},
        BadCall{"UnknownTransform",
                [](Device& d, const Resources&) {
                    return d.SetTransform(static_cast<TransformState>(7), Matrix4());
                }},
        BadCall{"FrontBufferIntoNothing",
                [](Device& d, const Resources&) { return d.GetFrontBuffer(nullptr); }},
        BadCall{"FrontBufferIntoLockedSurface",
                [](Device& d, const Resources&) { return ReadInto(d, d, 0, true); }},
        BadCall{"FrontBufferIntoWiderSurface",
                [](Device& d, const Resources&) { return ReadInto(d, d, 1, false); }},
        BadCall{"FrontBufferIntoForeignSurface",
                [](Device& d, const Resources&) {
                    // Lives until ReadInto has returned, and so outlasts the surface it makes,
                    // which is destroyed inside that function.
                    RecordingDevice other;
                    return ReadInto(d, other, 0, false);
                }},
        BadCall{"SurfaceOfUnknownFormat",
                [](Device& d, const Resources&) {
                    std::unique_ptr<Surface> s;
                    return d.CreateImageSurface(64, 64, Format::D24X8, s);
                }},
        BadCall{"DeclarationOfStreamOne",
                [](Device& d, const Resources&) {
                    std::uint32_t handle = 0;
                    return d.CreateVertexShader(kBadDeclaration, ShaderProgram(), &handle, 0);
                }},
        BadCall{"DeclarationWithoutEnd",
                [](Device& d, const Resources&) {
                    std::uint32_t handle = 0;
                    return d.CreateVertexShader(kUnendedDeclaration.data(), ShaderProgram(), &handle,
                                                0);
                }},
        BadCall{"DeleteUnknownShader",
                [](Device& d, const Resources&) { return d.DeleteVertexShader(3); }},
        BadCall{"NestedBeginScene", [](Device& d, const Resources&) { return d.BeginScene(); }}};

// Makes the call on a device of `Fixture`, then checks that the device still
// draws with the states set before.
template <typename Fixture>
class BadInput : public Fixture, public ::testing::WithParamInterface<BadCall> {
  protected:
    // Sets up a scene with known states, makes the bad call, then draws and reads a pixel. A
    // refused call that had changed a state after all can show up in the follow-up draw or its
    // colour.
    void FailsCleanlyAndKeepsDrawing() {
        // The base class depends on the template parameter, so its members are found only through
        // this->.
        this->Begin();
        Device& d = this->D();
        // Stage 0 passes on the vertex colour alone, so the colour expected at the end does not
        // depend on a texture.
        SetStage(d, 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
        SetStage(d, 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
        auto quad = ColorQuad(-1, -1, 1, 1, 0.5f, 0xFF30A050u);
        auto buffer = this->MakeBuffer(Fvf::ColoredVertex, quad);
        auto texture = this->MakeTexture(1, 1, Format::A8R8G8B8, {0xFFFFFFFFu});
        // Declared before the foreign resources, so it is destroyed after them.
        RecordingDevice other;
        std::unique_ptr<VertexBuffer> foreignBuffer;
        std::unique_ptr<Texture> foreignTexture;
        other.CreateVertexBuffer(64, 0, Fvf::ColoredVertex, Pool::Default, foreignBuffer);
        other.CreateTexture(1, 1, 1, 0, Format::R8G8B8, Pool::Default, foreignTexture);
        d.SetStreamSource(0, buffer.get(), sizeof(ColorVertex));
        d.SetVertexShader(Fvf::ColoredVertex);

        const Resources r{buffer.get(), texture.get(), foreignBuffer.get(), foreignTexture.get()};
        EXPECT_EQ(this->GetParam().call(d, r), this->GetParam().expected);

        // Binds the stream and format again because some rows change them on purpose, such as the
        // one that unbinds the buffer. Render and stage states are not set again: a refused call
        // must have left those as they were.
        d.SetStreamSource(0, buffer.get(), sizeof(ColorVertex));
        d.SetVertexShader(Fvf::ColoredVertex);
        EXPECT_TRUE(Succeeded(d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)));
        d.EndScene();
        this->PresentAndCapture();
        // The quad covers the whole screen, so this pixel must show its colour, give or take 1 in
        // a channel.
        EXPECT_TRUE(RgbNear(this->Pixel(32, 32), 0xFF30A050u, 1));
    }
};

using GlBadInput = BadInput<GlDeviceFixture>;

TEST_P(GlBadInput, FailsCleanlyAndTheDeviceKeepsDrawing) {
    FailsCleanlyAndKeepsDrawing();
    // An OpenGL error flag stays set until it is read, so one query at the end also catches an
    // error raised by an earlier call.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// GoogleTest needs names that are unique within the suite and made of letters, digits and
// underscores, a rule new rows in the table must keep.
INSTANTIATE_TEST_SUITE_P(Calls, GlBadInput, ::testing::ValuesIn(kBadCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// The Vulkan device's fixture fails a test on any validation message.
using VulkanBadInput = BadInput<VulkanDeviceFixture>;

// Needs no check of its own for messages, as the fixture makes that check.
TEST_P(VulkanBadInput, FailsCleanlyAndTheDeviceKeepsDrawing) {
    FailsCleanlyAndKeepsDrawing();
}

INSTANTIATE_TEST_SUITE_P(Calls, VulkanBadInput, ::testing::ValuesIn(kBadCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs the table without a window or graphics driver. There is no picture to read back, so the
// result of the later draw is the evidence that the device still works.
class RecordingBadInput : public ::testing::TestWithParam<BadCall> {};

TEST_P(RecordingBadInput, FailsAndTheDeviceKeepsDrawing) {
    RecordingDevice device;
    device.BeginScene();
    const auto quad = ColorQuad(-1, -1, 1, 1, 0.5f, 0xFF30A050u);
    const auto bytes = static_cast<std::uint32_t>(quad.size() * sizeof(ColorVertex));
    std::unique_ptr<VertexBuffer> buffer;
    std::unique_ptr<Texture> texture;
    // Asserts, because the rows use these pointers without testing them for null.
    ASSERT_TRUE(Succeeded(device.CreateVertexBuffer(bytes, Usage::WriteOnly, Fvf::ColoredVertex,
                                                    Pool::Default, buffer)));
    ASSERT_TRUE(
        Succeeded(device.CreateTexture(1, 1, 1, 0, Format::A8R8G8B8, Pool::Managed, texture)));
    RecordingDevice other;
    std::unique_ptr<VertexBuffer> foreignBuffer;
    std::unique_ptr<Texture> foreignTexture;
    other.CreateVertexBuffer(64, 0, Fvf::ColoredVertex, Pool::Default, foreignBuffer);
    other.CreateTexture(1, 1, 1, 0, Format::R8G8B8, Pool::Default, foreignTexture);
    device.SetStreamSource(0, buffer.get(), sizeof(ColorVertex));
    device.SetVertexShader(Fvf::ColoredVertex);

    const Resources r{buffer.get(), texture.get(), foreignBuffer.get(), foreignTexture.get()};
    EXPECT_EQ(GetParam().call(device, r), GetParam().expected);

    // Restores the bindings for the same reason as in BadInput: a row may have replaced them.
    device.SetStreamSource(0, buffer.get(), sizeof(ColorVertex));
    device.SetVertexShader(Fvf::ColoredVertex);
    EXPECT_TRUE(Succeeded(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)));
}

INSTANTIATE_TEST_SUITE_P(Calls, RecordingBadInput, ::testing::ValuesIn(kBadCalls),
                         [](const auto& info) { return std::string(info.param.name); });

using GlLifetime = GlDeviceFixture;

// The first quad multiplies its colour by a black texture and comes out black all over. The second
// is drawn after the texture is gone and covers the lower left quarter, where the plain vertex
// colour must appear.
TEST_F(GlLifetime, TextureDestroyedWhileBoundReadsAsNoTexture) {
    Begin();
    auto texture = MakeTexture(1, 1, Format::R8G8B8, {0xFF000000u});
    D().SetTexture(0, texture.get());
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Modulate);
    Draw(ColorTexQuad(-1, -1, 1, 1, 0.5f, 0xFF30A050u), Fvf::ColoredTexturedVertex);
    // Stage 0 is still bound to the texture here, so the device must forget it before the next
    // draw looks it up.
    texture.reset();
    Draw(ColorTexQuad(-1, -1, 0, 0, 0.5f, 0xFF30A050u), Fvf::ColoredTexturedVertex);
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(48, 16), 0xFF000000u, 1));
    // This pixel lies in the second quad, while the one checked above lies outside it and still
    // shows the first.
    EXPECT_TRUE(RgbNear(Pixel(16, 48), 0xFF30A050u, 1));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlLifetime, BufferDestroyedWhileBoundSkipsTheDraw) {
    Begin();
    auto buffer = MakeBuffer(Fvf::ColoredVertex, ColorQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu));
    D().SetStreamSource(0, buffer.get(), sizeof(ColorVertex));
    D().SetVertexShader(Fvf::ColoredVertex);
    // The stream is still set to this buffer. The draw that follows must fail rather than read
    // through a pointer to freed memory.
    buffer.reset();
    EXPECT_TRUE(Failed(D().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)));
    PresentAndCapture();
    // The quad is white and the background black, with a tolerance of 0, so even a partly drawn
    // quad at this spot would be seen.
    EXPECT_TRUE(RgbNear(Pixel(32, 32), 0xFF000000u, 0));
}

TEST_F(GlLifetime, ResourcesOutlivingTheDeviceAreReleasedQuietly) {
    auto buffer = MakeBuffer(Fvf::ColoredVertex, ColorQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu));
    auto texture = MakeTexture(1, 1, Format::R8G8B8, {0xFFFFFFFFu});
    // Destroys the device ahead of its resources, the reverse of the usual order.
    device_.reset();
    std::uint8_t* p = nullptr;
    // A buffer can still be locked and unlocked without its device, whereas locking the texture
    // below must fail.
    EXPECT_TRUE(Succeeded(buffer->Lock(0, 0, &p, 0)));
    EXPECT_TRUE(Succeeded(buffer->Unlock()));
    LockedRect rect;
    EXPECT_TRUE(Failed(texture->LockRect(0, rect, 0)));
    // Released by hand inside the test body, so that the destructors run here with the device
    // already gone.
    buffer.reset();
    texture.reset();
}

} // namespace
