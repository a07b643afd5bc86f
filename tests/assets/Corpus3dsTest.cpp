// The 3DS files of the shared test corpus: real models load with the counts
// their chunk walk shows and draw; damaged ones are refused with one message.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "assets/Model.h"
#include "tests/assets/AssetsTestSupport.h"

namespace {

// The trailing slash matters: table names are appended directly, and the refusal check below uses
// the result as a path prefix.
const std::string kCorpus = std::string(ORVANTA_CORPUS_DIR) + "/3ds/";

// One corpus file and what loading it must give. A refused row is checked only for its message, so
// its counts are filler zeros; a loaded row never has its message or caption read.
struct ModelCase {
    const char* file;
    bool loads;
    std::size_t objects;
    int vertices; // summed over the objects
    int faces;
    std::size_t materials;
    int texturedObjects; // textured and with texture coordinates
    const char* message; // the one message box of a refused file, or ""
    const char* caption;
};

constexpr const char* kPrimary = "Unable to load PRIMARY chunk from file: %s!";
constexpr const char* kDamaged = "The file %s is damaged and cannot be loaded!";
// A marker and not a format string: the test compares against it and then checks only where the
// reported path begins, because the row doesn't hold the texture's name.
constexpr const char* kMissingTexture = "texture";

const ModelCase kModels[] = {
    {"assimp/CameraRollAnim.3ds", true, 2, 26, 12, 0, 0, "", ""},
    {"assimp/CameraRollAnimWithChildObject.3ds", true, 3, 52, 24, 0, 0, "", ""},
    {"assimp/RotatingCube.3DS", true, 1, 26, 12, 0, 0, "", ""},
    {"assimp/TargetCameraAnim.3ds", true, 2, 26, 12, 0, 0, "", ""},
    {"assimp/fels.3ds", true, 1, 386, 768, 1, 0, "", ""},
    {"assimp/testFormatDetection", true, 1, 762, 1368, 4, 0, "", ""},
    // Its map is a specular map (0xA204), which is not read.
    {"assimp/cube_with_specular_texture.3DS", true, 1, 32, 12, 1, 0, "", ""},
    {"assimp-nonbsd/cart_wheel.3DS", true, 13, 720, 1400, 2, 0, "", ""},
    {"assimp-nonbsd/jeep1.3ds", true, 7, 1948, 2032, 1, 7, "", ""},
    {"assimp-nonbsd/mar_rifle.3ds", true, 1, 421, 572, 1, 1, "", ""},
    // Stored as "MP5SIL.BMP", present as mp5sil.bmp.
    {"assimp-nonbsd/mp5_sil.3ds", true, 1, 256, 366, 1, 1, "", ""},
    // Their textures are not in the corpus.
    {"assimp/cube_with_diffuse_texture.3DS", false, 0, 0, 0, 0, 0, kMissingTexture, ""},
    {"assimp/cubes_with_alpha.3DS", false, 0, 0, 0, 0, 0, kMissingTexture, ""},
    {"assimp/test1.3ds", false, 0, 0, 0, 0, 0, kMissingTexture, ""},
    {"bad/assimp_empty.3ds", false, 0, 0, 0, 0, 0, kPrimary, "Error"},
    {"bad/derived_bad_magic.3ds", false, 0, 0, 0, 0, 0, kPrimary, "Error"},
    {"bad/derived_editor_chunk_length_ffffffff.3ds", false, 0, 0, 0, 0, 0, kDamaged, "Error"},
    {"bad/derived_editor_chunk_length_zero.3ds", false, 0, 0, 0, 0, 0, kDamaged, "Error"},
    {"bad/derived_face_count_exceeds_chunk.3ds", false, 0, 0, 0, 0, 0, kDamaged, "Error"},
    {"bad/derived_face_index_out_of_range.3ds", false, 0, 0, 0, 0, 0, kDamaged, "Error"},
    {"bad/derived_main_length_too_big.3ds", false, 0, 0, 0, 0, 0, kDamaged, "Error"},
    {"bad/derived_truncated_half.3ds", false, 0, 0, 0, 0, 0, kDamaged, "Error"},
    {"bad/derived_truncated_in_vertices.3ds", false, 0, 0, 0, 0, 0, kDamaged, "Error"},
    {"bad/derived_vertex_count_exceeds_chunk.3ds", false, 0, 0, 0, 0, 0, kDamaged, "Error"},
    {"bad/synthetic_object_name_unterminated.3ds", false, 0, 0, 0, 0, 0, kDamaged, "Error"},
};

// Members are destroyed in reverse order, so scope_ goes before the device whose address it holds.
class CorpusModel : public testing::TestWithParam<ModelCase> {
  protected:
    RecordingDevice device_;
    CurrentDeviceScope scope_{&device_};
    MessageCapture messages_;
};

TEST_P(CorpusModel, LoadsWithItsCountsAndDraws) {
    const ModelCase& c = GetParam();
    const std::string path = kCorpus + c.file;
    Model model;
    ASSERT_EQ(model.Load(path.c_str()), c.loads);
    if (!c.loads) {
        // Exactly one box is required, which also makes the index 0 below valid.
        ASSERT_EQ(messages_.Messages().size(), 1u);
        const MessageRecord& m = messages_.Messages()[0];
        if (std::strcmp(c.message, kMissingTexture) == 0) {
            EXPECT_EQ(m.caption, kMissingFileCaptionUtf8);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. All rows with the marker lie in assimp/.
            EXPECT_EQ(m.text.rfind(kCorpus + "assimp/", 0), 0u) << m.text;
        } else {
            char text[1024];
            // The %s takes the same path that was given to Load, so the message must repeat it
            // unchanged.
            std::snprintf(text, sizeof text, c.message, path.c_str());
            EXPECT_EQ(m.text, text);
            EXPECT_EQ(m.caption, c.caption);
        }
        return;
    }
    EXPECT_TRUE(messages_.Messages().empty());
    ASSERT_EQ(model.Objects().size(), c.objects);
    EXPECT_EQ(model.Materials().size(), c.materials);
    int vertices = 0;
    int faces = 0;
    int textured = 0;
    std::size_t withFaces = 0;
    for (const ModelObject& o : model.Objects()) {
        vertices += o.vertexCount;
        faces += o.faceCount;
        textured += o.textured && o.textureCoordinates ? 1 : 0;
        // Has to be counted before BuildVertexBuffers, which empties the object list on success.
        // Objects without faces get no batch, so this is the expected number of batches.
        withFaces += o.faceCount > 0 ? 1 : 0;
    }
    EXPECT_EQ(vertices, c.vertices);
    EXPECT_EQ(faces, c.faces);
    EXPECT_EQ(textured, c.texturedObjects);
    std::size_t loadedTextures = 0;
    for (std::size_t i = 0; i < model.Materials().size(); ++i) {
        // The texture array is parallel to the materials, so the material count bounds the index.
        // A material without a texture holds an empty handle.
        loadedTextures += model.Textures()[i].Get() != nullptr ? 1 : 0;
    }
    // Each textured row has one picture, however many objects use it: the seven textured objects
    // of jeep1.3ds share one texture.
    EXPECT_EQ(loadedTextures, c.texturedObjects > 0 ? 1u : 0u);

    ASSERT_TRUE(model.BuildVertexBuffers());
    ASSERT_EQ(model.Batches().size(), withFaces);
    // Drops the calls made while loading and building, leaving only those of Draw.
    device_.ClearCalls();
    model.Draw(*CurrentDevice());
    std::uint32_t drawn = 0;
    for (const CallRecord& call : device_.Calls()) {
        if (call.call == DeviceCall::DrawPrimitive) {
            EXPECT_EQ(call.args[0], static_cast<std::uint32_t>(PrimitiveType::TriangleList));
            // The arguments are primitive type, start vertex and triangle count, so index 2 adds
            // up triangles.
            drawn += call.args[2];
        }
    }
    EXPECT_EQ(drawn, static_cast<std::uint32_t>(c.faces));
    // One call per batch holds because no model here comes near 21000 triangles, the most that
    // Draw puts in one call; the largest has 2032 in total.
    EXPECT_EQ(device_.CountCalls(DeviceCall::DrawPrimitive), withFaces);
}

// Test names may hold only letters, digits and underscores, so "assimp/fels.3ds" becomes
// "assimp_fels_3ds". Two files whose names differ only in punctuation would collide.
std::string ModelName(const testing::TestParamInfo<ModelCase>& info) {
    std::string name = info.param.file;
    for (char& ch : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusModel, testing::ValuesIn(kModels), ModelName);

// Every 3DS-like file of the corpus is in the table above.
TEST(CorpusModels, TableCoversTheCorpus) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kCorpus)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        // Skips directories and the files that go with the models. The comparison is
        // case-sensitive, so a ".BMP" would count as a model; a name without an extension, such as
        // testFormatDetection, counts too.
        if (!entry.is_regular_file() || ext == ".txt" || ext == ".jpg" || ext == ".bmp") {
            continue;
        }
        ++files;
        // The generic form uses forward slashes on each platform, as the table does.
        const std::string relative =
            std::filesystem::relative(entry.path(), kCorpus).generic_string();
        bool listed = false;
        for (const ModelCase& c : kModels) {
            listed = listed || relative == c.file;
        }
        EXPECT_TRUE(listed) << relative;
    }
    // The loop finds files without a row; the equal count finds the opposite, a row listed twice
    // or left behind after its file was removed.
    EXPECT_EQ(files, std::size(kModels));
}

} // namespace
