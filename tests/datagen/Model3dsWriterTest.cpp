/*
 * Checks the 3DS encoder on a small tetrahedron: first the chunk headers at the start of the
 * bytes, then the whole file through the program's Model reader, and last the meshes it must
 * refuse. A refusal is an empty result, not an exception.
 */
#include <gtest/gtest.h>

#include "DatagenTestSupport.h"
#include "ImageWriters.h"
#include "Model3dsWriter.h"
#include "assets/Model.h"

namespace {

datagen::MeshModel Tetrahedron() {
    datagen::MeshModel m;
    m.objectName = "Rock";
    m.materialName = "RockMat";
    m.textureFile = "rock.bmp";
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    m.uvs = {{0, 0}, {1, 0}, {0, 1}, {0.25f, 0.75f}};
    // Each face runs counter-clockwise seen from outside; the normal check further down depends on
    // it.
    m.faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    return m;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

TEST(Model3dsWriter, MainChunkSpansTheFileAndStartsWithVersionThree) {
    std::vector<std::uint8_t> file = datagen::Encode3ds(Tetrahedron());
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(file[0] | (file[1] << 8), 0x4D4D);
    // A chunk's length counts its own 6-byte header, so the main chunk equals the file size and
    // the version chunk is 6 + 4 = 10.
    EXPECT_EQ(Le32(file, 2), file.size());
    EXPECT_EQ(file[6] | (file[7] << 8), 0x0002);
    EXPECT_EQ(Le32(file, 8), 10u);
    EXPECT_EQ(Le32(file, 12), 3u);
}

// The program's reader meets the material group and smoothing groups inside the
// face list; if the byte counts did not add up it would lose the object.
TEST(Model3dsWriter, ProgramReaderFindsTheTexturedObjectWithItsGeometry) {
    ProgramReaders readers;
    ScratchFolder dir;
    datagen::Picture texture(4, 4, 3);
    // The texture named by the material must lie beside the model before loading.
    dir.Write("rock.bmp", datagen::EncodeBmp24(texture));
    std::string path = dir.Write("rock.3DS", datagen::Encode3ds(Tetrahedron()));

    Model model;
    ASSERT_TRUE(model.Load(path.c_str()));
    EXPECT_TRUE(readers.Messages().empty());
    ASSERT_EQ(model.Materials().size(), 1u);
    ASSERT_EQ(model.Objects().size(), 1u);
    const ModelObject& o = model.Objects()[0];
    EXPECT_EQ(o.vertexCount, 4);
    EXPECT_EQ(o.faceCount, 4);
    EXPECT_EQ(o.textureCoordinateCount, 4);
    EXPECT_EQ(o.materialIndex, 0);
    EXPECT_TRUE(o.textured);
    // File (0, 0, 1) is the program's (0, 1, 0) after the axis change.
    EXPECT_FLOAT_EQ(o.vertices[3].x, 0.0f);
    EXPECT_FLOAT_EQ(o.vertices[3].y, 1.0f);
    EXPECT_FLOAT_EQ(o.vertices[3].z, 0.0f);
    // Counter-clockwise faces give outward normals: the apex's points up.
    ASSERT_NE(o.normals, nullptr);
    // Two of the three faces at the apex are upright, so only the slanted one lifts this normal.
    EXPECT_GT(o.normals[3].y, 0.5f);
}

TEST(Model3dsWriter, RefusesMeshesBeyondSixteenBitCountsOrWithoutOneUvPerVertex) {
    datagen::MeshModel tooMany = Tetrahedron();
    // One more than 16 bits can count. The uvs grow too, so only the size can be the reason for
    // refusal.
    tooMany.vertices.resize(65536, {0, 0, 0});
    tooMany.uvs.resize(65536, {0, 0});
    EXPECT_TRUE(datagen::Encode3ds(tooMany).empty());

    datagen::MeshModel missingUv = Tetrahedron();
    missingUv.uvs.pop_back();
    EXPECT_TRUE(datagen::Encode3ds(missingUv).empty());
}

} // namespace
