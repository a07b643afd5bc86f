// A 3DS file read from memory: the chunk tree in the file's own axes, with
// no textures and no normals yet; damaged or foreign data refused with the
// reader's message under the name given.

#include <gtest/gtest.h>

#include "assets/Model.h"
#include "tests/assets/AssetsTestSupport.h"

namespace {

// One material with a texture file name, then one triangle whose face group names that material.
// The material comes first, so it is already known when the group inside the face list is looked
// up.
Bytes RockFile() {
    return MainFile(Editor(
        Join({MaterialChunk("Stone", "stone.bmp"),
              NamedObject("Rock",
                          Mesh(Join({VertexList({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}),
                                     FaceList({{0, 1, 2}}, FaceMaterialGroup("Stone", 1))})))})));
}

TEST(ModelFromMemory, KeepsTheFileAxesAndLoadsNoTextures) {
    MessageCapture messages;
    const Bytes file = RockFile();
    Model model;
    ASSERT_TRUE(model.ReadFromMemory(file.data(), file.size(), "rock.3ds"));
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_EQ(model.Objects().size(), 1u);
    const ModelObject& rock = model.Objects()[0];
    // Vector 1 keeps its order here; with the axis change that Load makes, (4, 5, 6) would read
    // (4, 6, -5).
    EXPECT_EQ(rock.vertices[1], Vector3(4, 5, 6));
    EXPECT_EQ(rock.normals, nullptr);
    // The flag follows from the material having a texture file name. It is set although no texture
    // has been loaded.
    EXPECT_TRUE(rock.textured);
    ASSERT_EQ(model.Materials().size(), 1u);
    EXPECT_EQ(model.Materials()[0].textureFileName, "stone.bmp");
    EXPECT_EQ(model.Textures(), nullptr);
}

// The message is the complete expected text, with the given name already in it. The name becomes
// part of the test's name, so it must be unique and hold just letters, digits or underscores.
struct RefusedCase {
    const char* name;
    Bytes data;
    std::string message;
};

class ModelFromMemoryRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(ModelFromMemoryRefused, MessageNamesTheGivenNameAndNothingIsKept) {
    const RefusedCase& c = GetParam();
    MessageCapture messages;
    Model model;
    // The empty case passes a null pointer with size 0, so the reader must check the size before
    // it touches the data.
    EXPECT_FALSE(
        model.ReadFromMemory(c.data.empty() ? nullptr : c.data.data(), c.data.size(), "mem.3ds"));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, c.message);
    EXPECT_TRUE(model.Objects().empty());
    EXPECT_TRUE(model.Materials().empty());
}

// Kept as one object because the cut-off case takes begin and end from it; two calls of RockFile
// would give iterators into different arrays.
const Bytes kRock = RockFile();

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelFromMemoryRefused,
    testing::Values(RefusedCase{"NoData", {}, "Unable to load PRIMARY chunk from file: mem.3ds!"},
                    RefusedCase{"NotA3dsFile", Text("BM not a model"),
                                "Unable to load PRIMARY chunk from file: mem.3ds!"},
                    RefusedCase{"CutOff", Bytes(kRock.begin(), kRock.end() - 10),
                                "The file mem.3ds is damaged and cannot be loaded!"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
