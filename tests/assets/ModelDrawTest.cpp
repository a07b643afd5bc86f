/*
 * Follows a model from its file through vertex buffers to draw calls on a recording device. Most
 * tests assemble a 3DS file from chunks and load it, while others place objects straight into the
 * model. BuildVertexBuffers then turns objects into batches and frees their geometry, so anything
 * about objects has to be checked before it, and buffers and batches after it. Draw works from the
 * batches, and the tests compare the recorded calls with exact texts.
 */
#include <gtest/gtest.h>

#include "assets/Model.h"
#include "tests/assets/AssetsTestSupport.h"

namespace {

// Loading, building and drawing go through the current device, which scope_ sets to device_. The
// model is declared last and so is destroyed first, while the device that made its buffers still
// exists.
class ModelDraw : public testing::Test {
  protected:
    // Loads a model file built by the test; its texture files live beside it.
    bool Load(const Bytes& file) {
        const std::string path = dir_.Write("m.3ds", file);
        return model_.Load(path.c_str());
    }
    void WriteTexture(const std::string& name) {
        BmpSpec s;
        s.width = 4;
        s.height = 2;
        // Two rows of four 3-byte pixels; 12 bytes is already a multiple of four, so no padding is
        // needed.
        s.rows = Bytes(24, 100);
        dir_.Write(name, BmpFile(s));
    }

    // A model of one object with `faces` copies of the unit triangle.
    void AddTriangles(int faces, int materialIndex = 0) {
        // Bypasses the file loader, so the object has no texture coordinates and the model no
        // materials. Tests that go on to draw pass -1, which makes Draw leave the texture stage
        // alone.
        ModelObject o;
        o.vertexCount = 3;
        o.faceCount = faces;
        o.materialIndex = materialIndex;
        o.vertices.reset(new Vector3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        o.faces.reset(new std::uint16_t[static_cast<std::size_t>(faces) * 3]);
        for (int i = 0; i < 3 * faces; ++i) {
            // The indices run 0, 1, 2, 0, 1, 2 and so on, so three vertices serve any number of
            // faces.
            o.faces[i] = static_cast<std::uint16_t>(i % 3);
        }
        model_.Objects().push_back(std::move(o));
    }

    // Offset is in bytes within one vertex: position at 0, normal at 12, first texture pair at 24,
    // and further pairs from 32 up to the stride of 56. The copy avoids reading a float through a
    // byte pointer.
    float FloatAt(const RecordedBuffer& b, std::size_t vertex, std::size_t offset) const {
        float f;
        std::memcpy(&f, b.data.data() + vertex * kModelVertexStride + offset, 4);
        return f;
    }

    TempDir dir_;
    RecordingDevice device_;
    CurrentDeviceScope scope_{&device_};
    MessageCapture messages_;
    Model model_;
};

TEST_F(ModelDraw, BuildsOneStaticBufferPerObjectWithFacesAndFreesTheGeometry) {
    WriteTexture("t.bmp");
    // Three objects: a camera without faces, a textured triangle whose corners are listed
    // backwards, and a two-face object that has coordinates but no material.
    const Bytes file = MainFile(Editor(
        Join({MaterialChunk("M", "t.bmp"), NamedObject("Cam", Chunk(0x4700, Bytes(32, 0))),
              NamedObject("T", Mesh(Join({VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                          FaceList({{2, 1, 0}}, FaceMaterialGroup("M", 1)),
                                          TexCoords({{0, 0}, {0.5f, 0.5f}, {0.25f, 0.75f}})}))),
              NamedObject("Plain",
                          Mesh(Join({VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                     FaceList({{0, 1, 2}, {0, 2, 1}}),
                                     TexCoords({{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}})})))})));
    ASSERT_TRUE(Load(file));
    device_.ClearCalls();
    ASSERT_TRUE(model_.BuildVertexBuffers());
    // A successful build gives up the source geometry; from here on the model can only be drawn.
    EXPECT_TRUE(model_.Objects().empty());
    // Two buffers with one create, one lock and one unlock each.
    EXPECT_EQ(device_
                  .CallTexts({DeviceCall::CreateVertexBuffer, DeviceCall::VertexBufferLock,
                              DeviceCall::VertexBufferUnlock})
                  .size(),
              6u);
    ASSERT_EQ(model_.Batches().size(), 2u); // the camera has no faces: no batch

    const auto& buffers = device_.VertexBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    // Vertices aren't shared between faces: 1 face * 3 corners * 56 bytes = 168. The object with
    // two faces needs 336.
    EXPECT_EQ(buffers[0].length, 168u);
    EXPECT_EQ(buffers[0].usage, Usage::WriteOnly);
    EXPECT_EQ(buffers[0].fvf, 0x140312u);
    EXPECT_EQ(buffers[0].pool, Pool::Default);
    EXPECT_EQ(buffers[1].length, 336u);

    // Textured: vertex 0 of the buffer is corner 0 of face (2, 1, 0), i.e.
    // file vertex 2 = (0, 1, 0) -> (0, 0, -1) after the axis change; its
    // pair (0.25, 0.75) is written as (0.25, 0.25).
    const RecordedBuffer& textured = buffers[0];
    EXPECT_TRUE(model_.Batches()[0].textured);
    EXPECT_EQ(model_.Batches()[0].triangleCount, 1);
    EXPECT_EQ(model_.Batches()[0].materialIndex, 0);
    EXPECT_EQ(FloatAt(textured, 0, 0), 0.0f);
    EXPECT_EQ(FloatAt(textured, 0, 4), 0.0f);
    EXPECT_EQ(FloatAt(textured, 0, 8), -1.0f);
    EXPECT_EQ(FloatAt(textured, 0, 24), 0.25f);
    EXPECT_EQ(FloatAt(textured, 0, 28), 0.25f);
    // Corner 1 is file vertex 1, whose v of 0.5 is its own mirror image under 1 - v.
    EXPECT_EQ(FloatAt(textured, 1, 24), 0.5f);
    EXPECT_EQ(FloatAt(textured, 1, 28), 0.5f);
    // Normal of face (2,1,0) in the converted axes, the same at each corner.
    const float n[3] = {FloatAt(textured, 0, 12), FloatAt(textured, 0, 16),
                        FloatAt(textured, 0, 20)};
    EXPECT_FLOAT_EQ(n[0], 0.0f);
    // The corners are (0, 0, -1), (1, 0, 0) and (0, 0, 0). The edges (1, 0, 1) and (-1, 0, 0) have
    // the cross product (0, -1, 0). Listing the corners the other way round would give +1.
    EXPECT_FLOAT_EQ(n[1], -1.0f);
    EXPECT_FLOAT_EQ(n[2], 0.0f);
    // The remaining six floats are the unused texture pairs and must be zero, not leftover memory.
    for (std::size_t offset = 32; offset < 56; offset += 4) {
        EXPECT_EQ(FloatAt(textured, 2, offset), 0.0f);
    }

    // Untextured (no material group): set 0 is not written.
    EXPECT_FALSE(model_.Batches()[1].textured);
    const RecordedBuffer& plain = buffers[1];
    EXPECT_EQ(FloatAt(plain, 1, 0), 1.0f);
    // Buffer vertex 4 is 3 corners of face 0 plus 1. Face 1 is (0, 2, 1), so it shows file vertex
    // 2, converted to (0, 0, -1).
    EXPECT_EQ(FloatAt(plain, 4, 0), 0.0f); // face 1 corner 1 = vertex 2
    EXPECT_EQ(FloatAt(plain, 4, 8), -1.0f);
    // The file gives this vertex the pair (0.3, 0.4), so a zero proves that the coordinates were
    // skipped.
    EXPECT_EQ(FloatAt(plain, 1, 24), 0.0f);
    EXPECT_EQ(FloatAt(plain, 1, 28), 0.0f);
}

// A textured material over an object whose coordinate list is empty (alone,
// or after a full one) draws untextured; no coordinate is read.
TEST_F(ModelDraw, EmptyCoordinateListDrawsUntextured) {
    WriteTexture("t.bmp");
    const Bytes triangle = VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const Bytes faces = FaceList({{2, 1, 0}}, FaceMaterialGroup("M", 1));
    const Bytes full = TexCoords({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
    const Bytes file = MainFile(Editor(
        Join({MaterialChunk("M", "t.bmp"),
              NamedObject("Empty", Mesh(Join({triangle, faces, TexCoords({})}))),
              NamedObject("Replaced", Mesh(Join({triangle, faces, full, TexCoords({})})))})));
    ASSERT_TRUE(Load(file));
    for (const ModelObject& o : model_.Objects()) {
        EXPECT_EQ(o.textureCoordinateCount, 0) << o.name;
        EXPECT_EQ(o.textureCoordinates, nullptr) << o.name;
    }
    ASSERT_TRUE(model_.BuildVertexBuffers());
    ASSERT_EQ(model_.Batches().size(), 2u);
    for (std::size_t b = 0; b < 2; ++b) {
        EXPECT_FALSE(model_.Batches()[b].textured);
        // The full list holds 0.5 throughout, which the v flip leaves at 0.5, so a stale
        // coordinate would show up here as non-zero.
        EXPECT_EQ(FloatAt(device_.VertexBuffers()[b], 1, 24), 0.0f);
        EXPECT_EQ(FloatAt(device_.VertexBuffers()[b], 1, 28), 0.0f);
    }
}

TEST_F(ModelDraw, ScaleMultipliesEveryCoordinate) {
    ASSERT_TRUE(Load(MainFile(Editor(TriangleObject("A")))));
    // Scale changes the loaded vertices, so it has to come before BuildVertexBuffers, which frees
    // them.
    model_.Scale(2.5f);
    // (1, 0, 0) stays on x; (0, 1, 0) in the file is (0, 0, -1) here.
    EXPECT_EQ(model_.Objects()[0].vertices[1], Vector3(2.5f, 0, 0));
    EXPECT_EQ(model_.Objects()[0].vertices[2], Vector3(0, 0, -2.5f));
}

// A device call that is made to fail, with the name its test gets.
struct FailCase {
    const char* name;
    FailPoint point;
};

class BuildFailure : public ModelDraw, public testing::WithParamInterface<FailCase> {};

TEST_P(BuildFailure, SecondObjectFailsAndTheFirstBatchStays) {
    AddTriangles(1);
    AddTriangles(2);
    // Each object makes one call of either kind, so the second call belongs to the second object.
    device_.FailNth(GetParam().point, 2);
    EXPECT_FALSE(model_.BuildVertexBuffers());
    // A failed build isn't rolled back. The batch that remains is the one-triangle object, not the
    // one with two.
    ASSERT_EQ(model_.Batches().size(), 1u);
    EXPECT_EQ(model_.Batches()[0].triangleCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Points, BuildFailure,
                         testing::Values(FailCase{"Create", FailPoint::CreateVertexBuffer},
                                         FailCase{"Lock", FailPoint::VertexBufferLock}),
                         [](const testing::TestParamInfo<FailCase>& info) {
                             return info.param.name;
                         });

TEST_F(ModelDraw, BuffersAreReleasedWithTheModel) {
    {
        // A local model is used because model_ lives until the end of the test, and the check
        // after the block needs the model to be gone.
        Model model;
        ModelObject o;
        o.vertexCount = 3;
        o.faceCount = 1;
        o.vertices.reset(new Vector3[3]);
        o.faces.reset(new std::uint16_t[3]{0, 1, 2});
        model.Objects().push_back(std::move(o));
        ASSERT_TRUE(model.BuildVertexBuffers());
        EXPECT_TRUE(device_.VertexBuffers()[0].alive);
    }
    EXPECT_FALSE(device_.VertexBuffers()[0].alive);
}

// A triangle count and the exact draw calls it must be split into.
struct PieceCase {
    int triangles;
    std::vector<std::string> draws;
};

class Pieces : public ModelDraw, public testing::WithParamInterface<PieceCase> {};

TEST_P(Pieces, DrawsAtMost21000TrianglesPerCall) {
    // Material -1 keeps Draw away from the materials, of which this model has none.
    AddTriangles(GetParam().triangles, -1);
    ASSERT_TRUE(model_.BuildVertexBuffers());
    device_.ClearCalls();
    model_.Draw(*CurrentDevice());
    EXPECT_EQ(device_.CallTexts({DeviceCall::DrawPrimitive}), GetParam().draws);
}

// The start argument counts vertices, so the second piece begins at 21000 * 3 = 63000 and the
// third at 126000. Exact multiples must not add an empty call: 42000 gives two pieces, and 42001
// gives a third with one triangle.
INSTANTIATE_TEST_SUITE_P(Counts, Pieces,
                         testing::Values(PieceCase{1, {"DrawPrimitive(TriangleList, 0, 1)"}},
                                         PieceCase{21000,
                                                   {"DrawPrimitive(TriangleList, 0, 21000)"}},
                                         PieceCase{21001,
                                                   {"DrawPrimitive(TriangleList, 0, 21000)",
                                                    "DrawPrimitive(TriangleList, 63000, 1)"}},
                                         PieceCase{42000,
                                                   {"DrawPrimitive(TriangleList, 0, 21000)",
                                                    "DrawPrimitive(TriangleList, 63000, 21000)"}},
                                         PieceCase{42001,
                                                   {"DrawPrimitive(TriangleList, 0, 21000)",
                                                    "DrawPrimitive(TriangleList, 63000, 21000)",
                                                    "DrawPrimitive(TriangleList, 126000, 1)"}}));

// Keeps only the calls that concern the texture stage and the drawing itself, so other state that
// Draw may set doesn't enter the comparison.
std::vector<std::string> DrawCalls(const RecordingDevice& device) {
    return device.CallTexts({DeviceCall::SetTexture, DeviceCall::SetTextureStageState,
                             DeviceCall::SetStreamSource, DeviceCall::SetVertexShader,
                             DeviceCall::DrawPrimitive});
}

TEST_F(ModelDraw, DrawSetsStageZeroPerBatchAndDisablesItAfter) {
    WriteTexture("t.bmp");
    const Bytes uv = TexCoords({{0, 0}, {1, 0}, {0, 1}});
    // One object for each path through Draw: a material with a texture, a material without one,
    // and a group naming a material that doesn't exist, which leaves the index at -1.
    const Bytes file =
        MainFile(Editor(Join({MaterialChunk("Tex", "t.bmp"), MaterialChunk("Plain"),
                              TriangleObject("A", FaceMaterialGroup("Tex", 1), uv),
                              TriangleObject("B", FaceMaterialGroup("Plain", 1), uv),
                              TriangleObject("C", FaceMaterialGroup("Unknown", 1), uv)})));
    ASSERT_TRUE(Load(file));
    ASSERT_TRUE(model_.BuildVertexBuffers());
    ASSERT_EQ(device_.Textures().size(), 1u);
    // Loading the texture and filling the buffers also made calls; they must not appear in the
    // list below.
    device_.ClearCalls();
    model_.Draw(*CurrentDevice());
    const std::vector<std::string> expected = {
        // Textured batch of material 0.
        "SetTexture(0, texture#0)",
        "SetTextureStageState(0, ColorOp, Modulate)",
        "SetTextureStageState(0, ColorArg1, Texture)",
        "SetTextureStageState(0, ColorArg2, Current)",
        "SetTextureStageState(0, AlphaOp, Disable)",
        "SetStreamSource(0, buffer#0, 56)",
        "SetVertexShader(0x140312)",
        "DrawPrimitive(TriangleList, 0, 1)",
        "SetTextureStageState(0, ColorOp, Disable)",
        // Untextured batch.
        "SetTextureStageState(0, ColorOp, Disable)",
        "SetStreamSource(0, buffer#1, 56)",
        "SetVertexShader(0x140312)",
        "DrawPrimitive(TriangleList, 0, 1)",
        "SetTextureStageState(0, ColorOp, Disable)",
        // Material index -1: stage 0 is left as it is.
        "SetStreamSource(0, buffer#2, 56)",
        "SetVertexShader(0x140312)",
        "DrawPrimitive(TriangleList, 0, 1)",
        "SetTextureStageState(0, ColorOp, Disable)",
    };
    // Compares the order as well as the content: stage setup must come before its draw call, and
    // stage 0 must be disabled after every batch.
    EXPECT_EQ(DrawCalls(device_), expected);
}

TEST_F(ModelDraw, TexturesComeFromTheModelsDirectoryOrTheBareName) {
    WriteTexture("sub/t.bmp");
    const Bytes file = MainFile(Editor(Join({MaterialChunk("A"), MaterialChunk("B", "t.bmp")})));
    // The model names just "t.bmp", which exists only in sub, so the load works only if the
    // directory is taken from the model's path.
    const std::string path = dir_.Write("sub/m.3ds", file);
    ASSERT_TRUE(model_.Load(path.c_str()));
    ASSERT_NE(model_.Textures(), nullptr);
    EXPECT_EQ(model_.Textures()[0].Get(), nullptr); // no texture file: an empty handle
    EXPECT_NE(model_.Textures()[1].Get(), nullptr);
    // The slot equals the material's index even though the material before it has no texture.
    EXPECT_EQ(model_.Materials()[1].textureSlot, 1);

    // A path without '/' looks for the texture under its bare name, here
    // relative to the working directory, where it does not exist.
    Model bare;
    const std::string cwdName = "orvanta-bare-model-test.3ds";
    std::FILE* f = std::fopen(cwdName.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    messages_.Clear();
    EXPECT_FALSE(bare.Load(cwdName.c_str()));
    // Removed before the assertions below, because a failed ASSERT would return early and leave
    // the file in the working directory.
    std::remove(cwdName.c_str());
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text, "t.bmp");
    EXPECT_EQ(messages_.Messages()[0].caption, kMissingFileCaptionUtf8);
}

TEST_F(ModelDraw, ModelWithoutTextureFilesLoadsNothing) {
    ASSERT_TRUE(Load(MainFile(Editor(Join({MaterialChunk("A"), MaterialChunk("B"),
                                           TriangleObject("O", FaceMaterialGroup("B", 1))})))));
    // The array exists with one handle per material even when there is nothing to load, so callers
    // can index it by slot.
    ASSERT_NE(model_.Textures(), nullptr);
    EXPECT_EQ(model_.Textures()[0].Get(), nullptr);
    EXPECT_EQ(model_.Textures()[1].Get(), nullptr);
    // Materials without a picture must not cost a texture on the device.
    EXPECT_EQ(device_.CountCalls(DeviceCall::CreateTexture), 0u);
    EXPECT_EQ(model_.Materials()[1].textureSlot, 1);
}

TEST_F(ModelDraw, MissingMaterialTextureFailsTheLoadWithTheFullPath) {
    const Bytes file =
        MainFile(Editor(Join({MaterialChunk("A", "gone.jpg"), TriangleObject("O")})));
    EXPECT_FALSE(Load(file));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    // The file stores only "gone.jpg"; the message names the path that was tried, in the model's
    // directory.
    EXPECT_EQ(messages_.Messages()[0].text, dir_.File("gone.jpg"));
    EXPECT_EQ(messages_.Messages()[0].caption, kMissingFileCaptionUtf8);
}

} // namespace
