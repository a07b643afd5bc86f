/*
 * Checks that RecordingDevice behaves like a strict device while it writes down what it is asked
 * to do. The tests make resources, set states and draw through the device interface, then read
 * back the call log, the buffer records, the tracked states and the pipeline counts. Failures come
 * about in two ways: some are ordered through a fail point, others follow from bad arguments such
 * as a range past a buffer's end. Prepare brackets are tested both for the pipelines they collect
 * and for the state they put back. Resources are declared after their device, so they are
 * destroyed while it still exists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "math/Matrix.h"
#include "platform/DeviceRules.h"
#include "platform/recording/RecordingDevice.h"
#include "shader/ShaderProgram.h"

namespace {

// The log is compared as a whole, so an extra, missing or reordered call fails the test. Objects
// appear as a kind and a number starting at 0 (`buffer#0`), which keeps the text the same from run
// to run, as a pointer would not be.
TEST(RecordingDevice, LogsCallsInOrderAsReadableText) {
    RecordingDevice device;
    std::unique_ptr<VertexBuffer> buffer;
    ASSERT_TRUE(Succeeded(
        device.CreateVertexBuffer(64, Usage::WriteOnly, Fvf::PlainVertex, Pool::Default, buffer)));
    SetState(device, RenderState::CullMode, CullMode::CW);
    SetStage(device, 0, TextureStageState::ColorOp, TextureOp::Modulate);
    device.SetStreamSource(0, buffer.get(), 32);
    device.SetVertexShader(Fvf::PlainVertex);
    // A draw of no primitives still has to leave its line in the log.
    device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 0);
    device.SetTexture(1, nullptr);
    EXPECT_EQ(device.CallTexts(), (std::vector<std::string>{
                                      "CreateVertexBuffer(64, 0x8, 0x112, 0)",
                                      "SetRenderState(CullMode, CW)",
                                      "SetTextureStageState(0, ColorOp, Modulate)",
                                      "SetStreamSource(0, buffer#0, 32)",
                                      "SetVertexShader(0x112)",
                                      "DrawPrimitive(TriangleStrip, 0, 0)",
                                      "SetTexture(1, null)",
                                  }));
    // Naming calls filters the log: of the seven lines above only the SetRenderState one is left.
    EXPECT_EQ(device.CallTexts({DeviceCall::SetRenderState}),
              (std::vector<std::string>{"SetRenderState(CullMode, CW)"}));
}

TEST(RecordingDevice, LockGivesMemoryThatStaysReadableAfterTheBufferIsGone) {
    RecordingDevice device;
    {
        std::unique_ptr<VertexBuffer> buffer;
        ASSERT_TRUE(Succeeded(device.CreateVertexBuffer(8, 0, 0, Pool::Default, buffer)));
        std::uint8_t* p = nullptr;
        // The lock starts at byte 4 of 8 and gives its size as 0, yet the four bytes from there to
        // the end are writable. The log keeps the 0 as it was passed.
        ASSERT_TRUE(Succeeded(buffer->Lock(4, 0, &p, 0)));
        std::memcpy(p, "abcd", 4);
        ASSERT_TRUE(Succeeded(buffer->Unlock()));
        // Bytes 4 to 11 are asked for and the buffer ends after byte 7. `p` still holds the
        // address from the first lock, so the null check below shows that a failed lock clears the
        // caller's pointer.
        EXPECT_TRUE(Failed(buffer->Lock(4, 8, &p, 0))) << "a lock past the end must fail";
        EXPECT_EQ(p, nullptr);
    }
    // The record belongs to the device, not to the buffer object, so it can be read after the
    // inner scope has destroyed the buffer; `alive` tells the two situations apart.
    const RecordedBuffer& record = device.VertexBuffers().at(0);
    EXPECT_FALSE(record.alive);
    EXPECT_EQ(std::string(record.data.begin() + 4, record.data.end()), "abcd");
    // The refused lock is not counted here, although the log below does show it. It has no
    // matching Unlock line.
    EXPECT_EQ(record.lockCount, 1u);
    EXPECT_EQ(device.CallTexts({DeviceCall::VertexBufferLock, DeviceCall::VertexBufferUnlock}),
              (std::vector<std::string>{"VertexBufferLock(buffer#0, 4, 0, 0x0)",
                                        "VertexBufferUnlock(buffer#0)",
                                        "VertexBufferLock(buffer#0, 4, 8, 0x0)"}));
}

struct FailCase {
    FailPoint point;
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
};

// Runs the same sequence of successes and failures once for each fail point in the list below.
class RecordingFailures : public ::testing::TestWithParam<FailCase> {};

// Makes one object of the kind the failure point names; true when it succeeded.
bool Attempt(RecordingDevice& device, FailPoint point) {
    static const std::uint32_t decl[] = {0x20000000u, 0x40020000u, 0xFFFFFFFFu};
    const ShaderProgram program;
    std::uint32_t handle = 0;
    std::unique_ptr<VertexBuffer> buffer;
    std::unique_ptr<Texture> texture;
    std::unique_ptr<Surface> surface;
    std::uint8_t* bytes = nullptr;
    LockedRect rect;
    // Each case must reach its fail point exactly once per attempt, because the test counts
    // attempts as calls. The objects made here are locals and are gone on return, so every attempt
    // starts with fresh ones.
    switch (point) {
    case FailPoint::CreateVertexBuffer:
        return Succeeded(device.CreateVertexBuffer(16, 0, 0, Pool::Default, buffer));
    case FailPoint::VertexBufferLock:
        // The result is not looked at: the failure is set for the lock alone, so the creation goes
        // through and `buffer` can be used on the next line. The other cases with a preparing call
        // work the same way.
        device.CreateVertexBuffer(16, 0, 0, Pool::Default, buffer);
        return Succeeded(buffer->Lock(0, 0, &bytes, 0)) && bytes != nullptr;
    case FailPoint::CreateTexture:
        return Succeeded(device.CreateTexture(4, 4, 0, 0, Format::R8G8B8, Pool::Default, texture));
    case FailPoint::TextureLockRect:
        device.CreateTexture(4, 4, 0, 0, Format::R8G8B8, Pool::Default, texture);
        return Succeeded(texture->LockRect(0, rect, 0)) && rect.bits != nullptr;
    case FailPoint::CreateVertexShader:
        return Succeeded(device.CreateVertexShader(decl, program, &handle, 0)) && handle != 0;
    case FailPoint::CreatePixelShader:
        return Succeeded(device.CreatePixelShader(program, &handle)) && handle != 0;
    case FailPoint::CreateImageSurface:
        return Succeeded(device.CreateImageSurface(8, 8, Format::A8R8G8B8, surface));
    case FailPoint::GetFrontBuffer:
        device.CreateImageSurface(800, 600, Format::A8R8G8B8, surface);
        return Succeeded(device.GetFrontBuffer(surface.get()));
    case FailPoint::SurfaceLockRect:
        device.CreateImageSurface(8, 8, Format::A8R8G8B8, surface);
        return Succeeded(surface->LockRect(rect, 0)) && rect.bits != nullptr;
    // A fail point added to the list without a case here makes the very first attempt come out
    // false, so the test fails instead of passing without checking anything.
    default:
        return false;
    }
}

TEST_P(RecordingFailures, OnlyTheNthCallFails) {
    RecordingDevice device;
    // With 2, the first attempt passes, the second fails and the third passes again: the order is
    // used up once it has struck.
    device.FailNth(GetParam().point, 2);
    EXPECT_TRUE(Attempt(device, GetParam().point));
    EXPECT_FALSE(Attempt(device, GetParam().point));
    EXPECT_TRUE(Attempt(device, GetParam().point));
    device.FailAlways(GetParam().point);
    EXPECT_FALSE(Attempt(device, GetParam().point));
    EXPECT_FALSE(Attempt(device, GetParam().point));
    // A count of 0 orders no failure, and it also takes back the FailAlways above.
    device.FailNth(GetParam().point, 0);
    EXPECT_TRUE(Attempt(device, GetParam().point));
}

INSTANTIATE_TEST_SUITE_P(
    Points, RecordingFailures,
    ::testing::Values(FailCase{FailPoint::CreateVertexBuffer, "CreateVertexBuffer"},
                      FailCase{FailPoint::VertexBufferLock, "VertexBufferLock"},
                      FailCase{FailPoint::CreateTexture, "CreateTexture"},
                      FailCase{FailPoint::TextureLockRect, "TextureLockRect"},
                      FailCase{FailPoint::CreateVertexShader, "CreateVertexShader"},
                      FailCase{FailPoint::CreatePixelShader, "CreatePixelShader"},
                      FailCase{FailPoint::CreateImageSurface, "CreateImageSurface"},
                      FailCase{FailPoint::GetFrontBuffer, "GetFrontBuffer"},
                      FailCase{FailPoint::SurfaceLockRect, "SurfaceLockRect"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingDevice, TracksStatesWithDirect3DStartValues) {
    RecordingDevice device;
    std::uint32_t value = 0;
    // Nothing has been set yet, so these first reads show the start values, through both the
    // device call and the direct accessors.
    device.GetRenderState(RenderState::ZFunc, value);
    EXPECT_EQ(value, static_cast<std::uint32_t>(CompareFunc::LessEqual));
    EXPECT_EQ(device.RenderStateValue(RenderState::CullMode),
              static_cast<std::uint32_t>(CullMode::CCW));
    EXPECT_EQ(device.TextureStageStateValue(1, TextureStageState::ColorOp),
              static_cast<std::uint32_t>(TextureOp::Disable));
    Matrix4 world = Matrix4::MakeIdentity();
    // One entry is moved away from the identity, so a GetTransform that returned the start matrix
    // would be noticed.
    world.m[3][0] = 5.0f;
    device.SetTransform(TransformState::World, world);
    Matrix4 back;
    device.GetTransform(TransformState::World, back);
    EXPECT_EQ(back.m[3][0], 5.0f);
    // 7 is no cull mode. The call must fail and also leave the tracked value at CCW.
    EXPECT_TRUE(Failed(device.SetRenderState(RenderState::CullMode, 7)));
    EXPECT_EQ(device.RenderStateValue(RenderState::CullMode),
              static_cast<std::uint32_t>(CullMode::CCW));
    const float c[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // There are 96 constant registers, 0 to 95. Two from 94 fill the last pair; two from 95 would
    // need register 96.
    EXPECT_TRUE(Succeeded(device.SetVertexShaderConstant(94, c, 2)));
    EXPECT_TRUE(Failed(device.SetVertexShaderConstant(95, c, 2)));
    // Register 95 holds the second half of `c` from the good call, so w is 8. Had the refused call
    // written its first register before failing, w would be 4.
    EXPECT_EQ(device.VertexShaderConstant(95).w, 8.0f);
}

TEST(RecordingDevice, RefusesResourcesOfAnotherDevice) {
    RecordingDevice a;
    RecordingDevice b;
    std::unique_ptr<Texture> texture;
    std::unique_ptr<VertexBuffer> buffer;
    a.CreateTexture(4, 4, 1, 0, Format::R8G8B8, Pool::Default, texture);
    a.CreateVertexBuffer(64, 0, 0, Pool::Default, buffer);
    // Both devices number their objects on their own, so a foreign texture taken here would be
    // logged under a number that means another object, or none, on `b`.
    EXPECT_TRUE(Failed(b.SetTexture(0, texture.get())));
    EXPECT_TRUE(Failed(b.SetStreamSource(0, buffer.get(), 16)));
    EXPECT_TRUE(Succeeded(a.SetTexture(0, texture.get())));
    EXPECT_EQ(a.CallTexts({DeviceCall::SetTexture}),
              (std::vector<std::string>{"SetTexture(0, texture#0)"}));
}

TEST(RecordingDevice, RefusesDrawsThatReadPastTheBuffer) {
    RecordingDevice device;
    std::unique_ptr<VertexBuffer> buffer;
    device.CreateVertexBuffer(3 * 20, 0, Fvf::RingVertex, Pool::Default, buffer);
    device.SetVertexShader(Fvf::RingVertex);
    // The vertex format is set already, so the missing stream source is what makes this draw fail.
    EXPECT_TRUE(Failed(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1)))
        << "no stream source";
    device.SetStreamSource(0, buffer.get(), 20);
    EXPECT_TRUE(Succeeded(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1)));
    // A list triangle starting at vertex 1 reads vertices 1 to 3, which end at byte 80; the buffer
    // has 60.
    EXPECT_TRUE(Failed(device.DrawPrimitive(PrimitiveType::TriangleList, 1, 1)));
    // Two strip triangles share an edge and read 2 + 2 = 4 vertices, one more than the buffer
    // holds.
    EXPECT_TRUE(Failed(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)));
}

// A draw keeps the bytes of the vertices it read, as they were at the call:
// a dynamic buffer rewritten between draws shows each draw its own contents.
TEST(RecordingDevice, DrawsKeepTheVerticesTheyRead) {
    RecordingDevice device;
    device.KeepDrawnVertices(true);
    std::unique_ptr<VertexBuffer> buffer;
    ASSERT_TRUE(Succeeded(device.CreateVertexBuffer(4 * 20, Usage::WriteOnly | Usage::Dynamic,
                                                    Fvf::RingVertex, Pool::Default, buffer)));
    device.SetVertexShader(Fvf::RingVertex);
    device.SetStreamSource(0, buffer.get(), 20);
    // Gives all 20 bytes of a vertex one value, counting up from vertex to vertex: fill('a') makes
    // the vertices a, b, c and d. An ASSERT that fails in here leaves only the lambda, not the
    // test.
    const auto fill = [&](char value) {
        std::uint8_t* p = nullptr;
        ASSERT_TRUE(Succeeded(buffer->Lock(0, 0, &p, LockFlags::Discard)));
        for (int i = 0; i < 4 * 20; ++i) {
            p[i] = static_cast<std::uint8_t>(value + i / 20); // vertex i / 20
        }
        ASSERT_TRUE(Succeeded(buffer->Unlock()));
    };
    // Builds the expected bytes by the same pattern, so `first` is the letter of the first vertex
    // read, not of the buffer's first vertex.
    const auto vertices = [](char first, int count) {
        std::vector<std::uint8_t> bytes;
        for (int v = 0; v < count; ++v) {
            bytes.insert(bytes.end(), 20, static_cast<std::uint8_t>(first + v));
        }
        return bytes;
    };
    fill('a');
    ASSERT_TRUE(Succeeded(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1)));
    fill('A');
    // One strip triangle from vertex 1 reads vertices 1 to 3, hence B, C and D. The first draw
    // must still show a, b and c although the buffer has been overwritten since.
    ASSERT_TRUE(Succeeded(device.DrawPrimitive(PrimitiveType::TriangleStrip, 1, 1)));
    // Needs vertices 1 to 4 of a buffer that ends with vertex 3. The refused draw is still in the
    // log, with no vertices, and is the empty third entry expected below.
    EXPECT_TRUE(Failed(device.DrawPrimitive(PrimitiveType::TriangleStrip, 1, 2)));
    std::vector<std::vector<std::uint8_t>> drawn;
    for (const CallRecord& r : device.Calls()) {
        if (r.call == DeviceCall::DrawPrimitive) {
            drawn.push_back(r.vertices);
        }
    }
    EXPECT_EQ(drawn, (std::vector<std::vector<std::uint8_t>>{vertices('a', 3), vertices('B', 3),
                                                             std::vector<std::uint8_t>{}}));
}

// A frame draw counts as unprepared when its whole pipeline (program, raster
// state, vertex format, stride, primitive) was not handed to the backend
// while preparing: what a backend that builds pipelines up front would have
// to build inside a frame.
struct PipelineCase {
    const char* change;
    std::function<void(RecordingDevice&)> apply;
    // The count expected after a single frame draw, so it is 0 or 1.
    std::uint32_t unprepared;
};

TEST(RecordingDevice, FrameDrawsOfAPreparedPipelineNeedNothingNew) {
    // Each case changes one thing between the prepared draw and the frame draw. A transform or a
    // light's data leaves the pipeline as it was; blending, lighting and the stage operations are
    // part of it.
    const PipelineCase cases[] = {
        {"nothing", [](RecordingDevice&) {}, 0},
        // Lit draws prepare every kind of light 0.
        {"light 0 on as a point light",
         [](RecordingDevice& d) {
             Light point;
             point.type = LightType::Point;
             point.range = 10.0f;
             d.SetLight(0, point);
             d.LightEnable(0, true);
         },
         0},
        {"a transform", [](RecordingDevice& d) { d.SetTransform(TransformState::View, {}); }, 0},
        {"blending on",
         [](RecordingDevice& d) { SetState(d, RenderState::AlphaBlendEnable, true); }, 1},
        {"lighting off", [](RecordingDevice& d) { SetState(d, RenderState::Lighting, false); }, 1},
        {"a texture stage",
         [](RecordingDevice& d) { SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Add); }, 1},
    };
    for (const PipelineCase& c : cases) {
        SCOPED_TRACE(c.change);
        RecordingDevice device;
        std::unique_ptr<VertexBuffer> buffer;
        ASSERT_TRUE(Succeeded(
            device.CreateVertexBuffer(3 * 20, 0, Fvf::RingVertex, Pool::Default, buffer)));
        device.SetStreamSource(0, buffer.get(), 20);
        device.SetVertexShader(Fvf::RingVertex);
        device.BeginPrepare();
        ASSERT_TRUE(Succeeded(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1)));
        device.EndPrepare();
        // One lit draw hands over three pipelines. That is why switching light 0 on as a point
        // light, in the second case, finds its pipeline ready.
        EXPECT_EQ(device.PreparedPipelines(), 3u) << "light 0 off, directional and point";
        // Applied after EndPrepare, since a change made inside the bracket would be prepared too
        // or put back.
        c.apply(device);
        ASSERT_TRUE(Succeeded(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1)));
        EXPECT_EQ(device.UnpreparedDraws(), c.unprepared);
    }
}

// A device with a buffer of one ring-vertex triangle and a 4 x 4 texture.
struct OneTriangleDevice {
    // ASSERT macros cannot be used in a constructor, so the tests using this struct check both
    // pointers themselves before going on.
    OneTriangleDevice() {
        device.CreateVertexBuffer(60, 0, Fvf::RingVertex, Pool::Default, buffer);
        device.CreateTexture(4, 4, 1, 0, Format::R8G8B8, Pool::Default, texture);
    }
    // Declared first so that it is destroyed last, after the texture and the buffer it made.
    RecordingDevice device;
    std::unique_ptr<VertexBuffer> buffer;
    std::unique_ptr<Texture> texture;
};

TEST(RecordingDevice, EndPreparePutsBackTheStateBeginPrepareFound) {
    OneTriangleDevice d;
    ASSERT_TRUE(d.buffer && d.texture);
    RecordingDevice& device = d.device;
    std::unique_ptr<VertexBuffer>& buffer = d.buffer;
    std::unique_ptr<Texture>& texture = d.texture;
    SetState(device, RenderState::CullMode, CullMode::CW);
    device.SetTexture(0, texture.get());
    device.SetStreamSource(0, buffer.get(), 20);
    device.SetVertexShader(Fvf::RingVertex);

    ASSERT_TRUE(Succeeded(device.BeginPrepare()));
    EXPECT_TRUE(Failed(device.BeginPrepare())) << "not nested";
    // From here every kind of state is changed away from what BeginPrepare found. Some were set
    // above and must return to those values; light 3, constant 7, the stage operation and the
    // world matrix were not, and must return to their start values.
    SetState(device, RenderState::CullMode, CullMode::None);
    SetStage(device, 0, TextureStageState::ColorOp, TextureOp::Add);
    device.SetTexture(0, nullptr);
    device.SetStreamSource(0, nullptr, 0);
    device.SetVertexShader(Fvf::ColoredVertex);
    device.LightEnable(3, true);
    const float c[4] = {1, 2, 3, 4};
    device.SetVertexShaderConstant(7, c, 1);
    device.SetTransform(TransformState::World, ScalingMatrix(2, 2, 2));
    ASSERT_TRUE(Succeeded(device.EndPrepare()));
    EXPECT_TRUE(Failed(device.EndPrepare()));

    EXPECT_EQ(device.RenderStateValue(RenderState::CullMode),
              static_cast<std::uint32_t>(CullMode::CW));
    EXPECT_EQ(device.TextureStageStateValue(0, TextureStageState::ColorOp),
              DefaultTextureStageState(0, TextureStageState::ColorOp));
    EXPECT_EQ(device.BoundTexture(0), texture.get());
    EXPECT_EQ(device.StreamSource(), buffer.get());
    EXPECT_EQ(device.CurrentVertexShader(), Fvf::RingVertex);
    EXPECT_FALSE(device.LightEnabled(3));
    EXPECT_EQ(device.VertexShaderConstant(7).x, 0.0f);
    EXPECT_EQ(device.TransformValue(TransformState::World), Matrix4::MakeIdentity());
    // The restored buffer, stride and format have to work together: 3 vertices of 20 bytes are
    // exactly the 60 in the buffer.
    EXPECT_TRUE(Succeeded(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1)));
}

TEST(RecordingDevice, AResourceDestroyedWhilePreparingIsNotBoundAgain) {
    OneTriangleDevice d;
    ASSERT_TRUE(d.buffer && d.texture);
    RecordingDevice& device = d.device;
    std::unique_ptr<VertexBuffer>& buffer = d.buffer;
    std::unique_ptr<Texture>& texture = d.texture;
    device.SetTexture(2, texture.get());
    device.SetStreamSource(0, buffer.get(), 20);
    device.BeginPrepare();
    // The state kept since BeginPrepare still includes both objects. EndPrepare has to leave their
    // places empty, or the device would hold pointers to destroyed objects.
    texture.reset();
    buffer.reset();
    device.EndPrepare();
    EXPECT_EQ(device.BoundTexture(2), nullptr);
    EXPECT_EQ(device.StreamSource(), nullptr);
    device.SetVertexShader(Fvf::RingVertex);
    // With the format set again, the draw is refused for want of a stream source.
    EXPECT_TRUE(Failed(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1)));
}

} // namespace
