/*
 * Builds small 3DS files chunk by chunk, writes them to a temporary directory and loads them
 * through Model::Load. The ModelReader fixture holds the directory, a recording device, the
 * captured messages and the model, and the parameterised suites derive from it to run tables of
 * cases. Accepted files are checked for geometry, axes, material lookup and the version warning.
 * Refused files must give exactly one error box and leave the model without objects or materials.
 * Many damaged files are made by building a valid one and then overwriting a length or count in
 * it.
 */
#include <gtest/gtest.h>

#include "assets/Model.h"
#include "tests/assets/AssetsTestSupport.h"

namespace {

class ModelReader : public testing::Test {
  protected:
    // Keeps the full path in path_, because the error messages name the file by the path that was
    // passed to Load.
    bool Load(const Bytes& file, const std::string& name = "m.3ds") {
        path_ = dir_.Write(name, file);
        return model_.Load(path_.c_str());
    }
    // Uses at(), so a test that asks for an object that was not read fails with an exception
    // instead of reading past the end.
    const ModelObject& Object(std::size_t i) const { return model_.Objects().at(i); }

    TempDir dir_;
    // The order of these members matters. The scope points at the device, and members are
    // destroyed in reverse, so the model goes first, while the device its textures came from still
    // exists.
    RecordingDevice device_;
    CurrentDeviceScope scope_{&device_};
    MessageCapture messages_;
    Model model_;
    std::string path_;
};

TEST_F(ModelReader, ReadsObjectsVerticesFacesAndConvertsAxes) {
    const Bytes file = MainFile(
        Join({VersionChunk(3),
              Editor(Join(
                  {NamedObject("Rock", Mesh(Join({VertexList({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}),
                                                  FaceList({{0, 1, 2}, {2, 1, 0}}),
                                                  TexCoords({{0, 0}, {1, 0}, {0.25f, 0.75f}})}))),
                   TriangleObject("Second")}))}));
    ASSERT_TRUE(Load(file));
    EXPECT_TRUE(messages_.Messages().empty());
    ASSERT_EQ(model_.Objects().size(), 2u);
    const ModelObject& rock = Object(0);
    EXPECT_EQ(rock.name, "Rock");
    EXPECT_EQ(rock.vertexCount, 3);
    EXPECT_EQ(rock.faceCount, 2);
    EXPECT_EQ(rock.textureCoordinateCount, 3);
    // The file's z axis becomes y: (x, y, z) -> (x, z, -y).
    EXPECT_EQ(rock.vertices[0], Vector3(1, 3, -2));
    EXPECT_EQ(rock.vertices[2], Vector3(7, 9, -8));
    // Indices are stored flat, so entries 3 to 5 are the second face, (2, 1, 0).
    EXPECT_EQ(rock.faces[3], 2);
    EXPECT_EQ(rock.faces[5], 0);
    EXPECT_EQ(rock.textureCoordinates[2].u, 0.25f);
    EXPECT_EQ(rock.textureCoordinates[2].v, 0.75f);
    // Load also computes the normals, which ReadFromMemory leaves null.
    ASSERT_NE(rock.normals, nullptr);
    EXPECT_EQ(Object(1).name, "Second");
}

// The groups are chunks nested in the face list. Their sizes must count toward what the face list
// has consumed, or the reader would lose its place and miss the object that follows.
TEST_F(ModelReader, GroupsInsideTheFaceListAddUpAndTheNextObjectIsRead) {
    const Bytes file = MainFile(Editor(
        Join({MaterialChunk("Stone"),
              TriangleObject("First", Join({FaceMaterialGroup("Stone", 1), SmoothingGroup(1)})),
              TriangleObject("Next")})));
    ASSERT_TRUE(Load(file));
    ASSERT_EQ(model_.Objects().size(), 2u);
    // Index 0 is also what an object without any group has, so this value alone does not prove a
    // match. The MaterialLookup cases use index 1 for that.
    EXPECT_EQ(Object(0).materialIndex, 0);
    EXPECT_FALSE(Object(0).textured);
    EXPECT_EQ(Object(1).name, "Next");
    EXPECT_EQ(Object(1).faceCount, 1);
    ASSERT_EQ(model_.Materials().size(), 1u);
    EXPECT_EQ(model_.Materials()[0].name, "Stone");
}

struct MaterialCase {
    const char* name;
    std::vector<std::string> materials; // "name" or "name:texture.bmp"
    std::vector<std::string> groups;    // face material groups of the object, in order
    int materialIndex;
    bool textured;
};

// ModelReader is already a testing::Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class MaterialLookup : public ModelReader, public testing::WithParamInterface<MaterialCase> {};

TEST_P(MaterialLookup, SetsIndexAndTexturedFlag) {
    const MaterialCase& c = GetParam();
    BmpSpec texture;
    texture.width = 4;
    // Four pixels of 3 bytes fill 12 bytes, a multiple of four, so the row needs no padding.
    texture.rows = Bytes(12, 50);
    // Written before Load, which loads the textures that the materials name, into the directory
    // that will also hold the model.
    dir_.Write("tex.bmp", BmpFile(texture));
    Bytes body;
    for (const std::string& m : c.materials) {
        // "B:tex.bmp" becomes the material B with the texture tex.bmp; without a colon the whole
        // text is the name.
        const std::size_t colon = m.find(':');
        const Bytes chunk = colon == std::string::npos
                                ? MaterialChunk(m)
                                : MaterialChunk(m.substr(0, colon), m.substr(colon + 1));
        Append(body, chunk);
    }
    Bytes groups;
    for (const std::string& g : c.groups) {
        const Bytes chunk = FaceMaterialGroup(g, 1);
        Append(groups, chunk);
    }
    // The groups go inside the face list in the order given, which matters because a later group
    // overrides an earlier one. There is one texture coordinate for each of the three vertices.
    const Bytes object = TriangleObject("O", groups, TexCoords({{0, 0}, {1, 0}, {0, 1}}));
    Append(body, object);
    ASSERT_TRUE(Load(MainFile(Editor(body))));
    EXPECT_EQ(Object(0).materialIndex, c.materialIndex);
    EXPECT_EQ(Object(0).textured, c.textured);
}

// An unmatched name gives -1 only when there are materials to search; with an empty list the index
// stays 0. Code that uses the index must therefore check for -1 and also for an empty material
// list.
INSTANTIATE_TEST_SUITE_P(
    Groups, MaterialLookup,
    testing::Values(MaterialCase{"NoGroupKeepsZero", {"A:tex.bmp"}, {}, 0, false},
                    MaterialCase{"UnknownNameGivesMinusOne", {"A", "B"}, {"C"}, -1, false},
                    MaterialCase{"MatchWithoutTexture", {"A:tex.bmp", "B"}, {"B"}, 1, false},
                    MaterialCase{"MatchWithTexture", {"A", "B:tex.bmp"}, {"B"}, 1, true},
                    MaterialCase{"ComparedCaseSensitively", {"Rock"}, {"rock"}, -1, false},
                    MaterialCase{"EmptyListLeavesIndex", {}, {"A"}, 0, false},
                    // One material per object: a later group replaces the
                    // index, but textured is never cleared.
                    MaterialCase{"LaterGroupReplaces", {"A:tex.bmp", "B"}, {"A", "B"}, 1, true}),
    [](const testing::TestParamInfo<MaterialCase>& info) { return info.param.name; });

// An object without a mesh still takes a place in the list, with both counts at zero. Positions in
// Objects() thus count named objects, not meshes.
TEST_F(ModelReader, CameraObjectIsKeptWithoutGeometry) {
    Bytes camera;
    for (int i = 0; i < 8; ++i) {
        AppendFloat(camera, 1.0f);
    }
    const Bytes file = MainFile(
        Editor(Join({NamedObject("Camera01", Chunk(0x4700, camera)), TriangleObject("B")})));
    ASSERT_TRUE(Load(file));
    ASSERT_EQ(model_.Objects().size(), 2u);
    EXPECT_EQ(Object(0).name, "Camera01");
    EXPECT_EQ(Object(0).vertexCount, 0);
    EXPECT_EQ(Object(0).faceCount, 0);
    EXPECT_EQ(Object(1).faceCount, 1);
}

// Version 3 is the last one accepted silently; 4 is the first that warns.
struct VersionCase {
    std::uint32_t version;
    std::size_t warnings;
};

class Version : public ModelReader, public testing::WithParamInterface<VersionCase> {};

TEST_P(Version, WarnsAboveThreeAndStillLoads) {
    ASSERT_TRUE(
        Load(MainFile(Join({VersionChunk(GetParam().version), Editor(TriangleObject("A"))}))));
    // Stops the test on a wrong count, so that the first message is not read from an empty list.
    ASSERT_EQ(messages_.Messages().size(), GetParam().warnings);
    if (GetParam().warnings > 0) {
        EXPECT_EQ(messages_.Messages()[0].text,
                  "This 3DS file is over version 3 so it may load incorrectly");
        EXPECT_EQ(messages_.Messages()[0].caption, "Warning");
        EXPECT_EQ(messages_.Messages()[0].buttons, MessageButtons::Ok);
    }
    EXPECT_EQ(model_.Objects().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Versions, Version,
                         testing::Values(VersionCase{3, 0}, VersionCase{4, 1}, VersionCase{2, 0}));

TEST_F(ModelReader, MissingFileShowsTheFindBox) {
    // Calls the model directly, because the fixture's Load would create the file first.
    const std::string missing = dir_.File("absent.3ds");
    EXPECT_FALSE(model_.Load(missing.c_str()));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text, "Unable to find the file: " + missing + "!");
    EXPECT_EQ(messages_.Messages()[0].caption, "Error");
}

// The path is known only once the test has written the file, so the message is a format string
// that the test fills in.
struct RefusalCase {
    const char* name;
    Bytes file;
    const char* message; // with %s for the path
};

// Adds no terminating zero; the cases append one where the name should end.
Bytes LongName(std::size_t length) {
    return Bytes(length, 'n');
}

std::vector<RefusalCase> RefusalCases() {
    const char* primary = "Unable to load PRIMARY chunk from file: %s!";
    const char* damaged = "The file %s is damaged and cannot be loaded!";
    Bytes editorLengthZero = MainFile(Editor(TriangleObject("A")));
    // The main chunk's header is 6 bytes, a 2-byte id and a 4-byte length. The editor chunk's id
    // follows at 6 and its length at 8. Zero is less than the header itself, so a reader that
    // advanced by it would stay in place.
    PutLe32(editorLengthZero, 8, 0);
    Bytes editorTooLong = MainFile(Editor(TriangleObject("A")));
    // The largest 32-bit length: added to a 32-bit position it would wrap round and seem to fit,
    // so it has to be compared with the bytes that remain.
    PutLe32(editorTooLong, 8, 0xFFFFFFFF);
    Bytes mainTooLong = MainFile(Editor(TriangleObject("A")));
    // Offset 2 is the length of the main chunk itself.
    PutLe32(mainTooLong, 2, static_cast<std::uint32_t>(mainTooLong.size() + 1000));
    Bytes truncated = MainFile(Editor(TriangleObject("A")));
    // The lengths inside still describe the full file, so the data ends before the chunks do.
    truncated.resize(truncated.size() - 5);
    Bytes vertexCountTooBig = VertexList({{0, 0, 0}});
    // The count follows the 6-byte header. It claims 65535 vertices of 12 bytes, 786420 bytes, in
    // a chunk that holds one vertex.
    PutLe16(vertexCountTooBig, 6, 65535);
    Bytes faceCountTooBig = FaceList({{0, 0, 0}});
    PutLe16(faceCountTooBig, 6, 65535);
    // The name has no zero byte, so the search for its end must stop at the end of the chunk.
    Bytes unterminated = Chunk(0x4000, Bytes{'N', 'O', 'N', 'U', 'L'});
    const Bytes tri = VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The first three cases fail at the main chunk, the others at damage found inside it. Several
    // sit right at a limit: face index 3 with vertices 0 to 2, two texture coordinates for three
    // vertices, and a name of 255 letters plus its zero. In ChildOverrunsParent the last six bytes
    // are a header that claims 255 bytes although nothing follows it.
    return {
        {"NoMainChunk", Editor(TriangleObject("A")), primary},
        {"EmptyFile", {}, primary},
        {"ShorterThanAHeader", Bytes{0x4D, 0x4D, 0x10}, primary},
        {"EditorLengthZero", editorLengthZero, damaged},
        {"EditorOverrunsFile", editorTooLong, damaged},
        {"MainLongerThanFile", mainTooLong, damaged},
        {"FileEndsInsideChunk", truncated, damaged},
        {"VertexCountBeyondChunk", MainFile(Editor(NamedObject("A", Mesh(vertexCountTooBig)))),
         damaged},
        {"FaceCountBeyondChunk",
         MainFile(Editor(NamedObject("A", Mesh(Join({tri, faceCountTooBig}))))), damaged},
        {"FaceIndexBeyondVertices",
         MainFile(Editor(NamedObject("A", Mesh(Join({tri, FaceList({{0, 1, 3}})}))))), damaged},
        {"FewerTexCoordsThanVertices",
         MainFile(Editor(NamedObject(
             "A", Mesh(Join({tri, FaceList({{0, 1, 2}}), TexCoords({{0, 0}, {1, 1}})}))))),
         damaged},
        {"ObjectNameUnterminated", MainFile(Editor(unterminated)), damaged},
        {"ObjectNameLongerThanField",
         MainFile(Editor(Chunk(0x4000, Join({LongName(255), Bytes{0}})))), damaged},
        {"MaterialNameLongerThanField",
         MainFile(Editor(Chunk(0xAFFF, Chunk(0xA000, Join({LongName(300), Bytes{0}}))))), damaged},
        {"TextureNameUnterminated",
         MainFile(Editor(Chunk(0xAFFF, Chunk(0xA200, Chunk(0xA300, Bytes{'a', 'b'}))))), damaged},
        {"GroupNameUnterminated",
         MainFile(Editor(NamedObject(
             "A", Mesh(Join({tri, FaceList({{0, 1, 2}}, Chunk(0x4130, Bytes{'x', 'y'}))}))))),
         damaged},
        {"VersionChunkTooShort", MainFile(Chunk(0x0002, Bytes{3, 0})), damaged},
        {"ChildOverrunsParent",
         MainFile(Editor(
             NamedObject("A", Chunk(0x4100, Join({tri, Bytes{0x20, 0x41, 0xFF, 0, 0, 0}}))))),
         damaged},
    };
}

class Refusal : public ModelReader, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, FailsWithOneErrorBoxAndKeepsNothing) {
    EXPECT_FALSE(Load(GetParam().file));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    char text[1024];
    // A path too long for the buffer would be cut off rather than overrun it, and the comparison
    // below would then fail.
    std::snprintf(text, sizeof text, GetParam().message, path_.c_str());
    EXPECT_EQ(messages_.Messages()[0].text, text);
    EXPECT_EQ(messages_.Messages()[0].caption, "Error");
    EXPECT_TRUE(model_.Objects().empty());
    EXPECT_TRUE(model_.Materials().empty());
}

INSTANTIATE_TEST_SUITE_P(Malformed, Refusal, testing::ValuesIn(RefusalCases()),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return info.param.name;
                         });

// 254 letters and the terminating zero make 255 bytes, the longest that is accepted; one letter
// more is refused above.
TEST_F(ModelReader, LongestNamesThatFitAreKept) {
    const std::string name(254, 'k');
    ASSERT_TRUE(Load(MainFile(Editor(Join({MaterialChunk(name), TriangleObject(name)})))));
    EXPECT_EQ(model_.Materials()[0].name, name);
    EXPECT_EQ(Object(0).name, name);
}

} // namespace
