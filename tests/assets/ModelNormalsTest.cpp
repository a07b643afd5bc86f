/*
 * Checks vertex normals in two ways: small meshes with results worked out by hand, and random
 * meshes compared with a slow reference. MakeObject builds a mesh from plain lists, AddObject
 * moves it into a Model, and ComputeNormals fills the normals of the objects in place.
 * ScanningNormals works out the same values from the vertices and faces alone, so it can run
 * before or after ComputeNormals. The comparison is exact, so the reference has to add, average
 * and normalise in the same order as the code under test.
 */
#include <gtest/gtest.h>

#include <random>

#include "assets/Model.h"
#include "tests/assets/AssetsTestSupport.h"

namespace {

// The arrays are one element longer than the counts say, so an empty mesh still owns two non-null
// arrays. The counts, not the allocations, tell how much is valid.
ModelObject MakeObject(const std::vector<Vector3>& vertices,
                       const std::vector<std::array<std::uint16_t, 3>>& faces) {
    ModelObject o;
    o.vertexCount = static_cast<int>(vertices.size());
    o.faceCount = static_cast<int>(faces.size());
    o.vertices.reset(new Vector3[vertices.size() + 1]);
    std::copy(vertices.begin(), vertices.end(), o.vertices.get());
    o.faces.reset(new std::uint16_t[faces.size() * 3 + 1]);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (int k = 0; k < 3; ++k) {
            // Corners lie flat, three to a face: corner 2 of face 1 is at index 5.
            o.faces[f * 3 + k] = faces[f][k];
        }
    }
    return o;
}

// The normals as first described: every vertex scans every face in order.
std::vector<Vector3> ScanningNormals(const ModelObject& o) {
    std::vector<Vector3> faceNormals;
    for (int f = 0; f < o.faceCount; ++f) {
        const Vector3& a = o.vertices[o.faces[3 * f]];
        // Left at full length, so a larger face weighs more in the mean. The corners (0,0,0),
        // (3,0,0), (0,1,0) give (0, 0, 3).
        faceNormals.push_back(
            Cross(o.vertices[o.faces[3 * f + 1]] - a, o.vertices[o.faces[3 * f + 2]] - a));
    }
    std::vector<Vector3> normals;
    for (int i = 0; i < o.vertexCount; ++i) {
        Vector3 sum;
        int count = 0;
        for (int f = 0; f < o.faceCount; ++f) {
            // A single condition for the three corners, so a face that names the vertex twice is
            // still added and counted once.
            if (o.faces[3 * f] == i || o.faces[3 * f + 1] == i || o.faces[3 * f + 2] == i) {
                sum += faceNormals[f];
                ++count;
            }
        }
        Vector3 n;
        if (count > 0) {
            // The count does not change the direction, but it does change the rounding. The mean
            // must therefore be taken before normalising for the results to match exactly.
            n = sum * (1.0f / static_cast<float>(count));
            NormalizeOrZero(n);
        }
        normals.push_back(n);
    }
    return normals;
}

void AddObject(Model& model, ModelObject object) {
    model.Objects().push_back(std::move(object));
}

TEST(ComputeNormals, SharedVertexAveragesFaceNormals) {
    // Face 0: (0,0,0), (1,0,0), (0,1,0) has the face normal (0, 0, 1).
    // Face 1 shares vertex 0 and has the face normal (0, 0, 3).
    Model model;
    // Vertex 0 sums to (0, 0, 4), has the mean (0, 0, 2) and ends as (0, 0, 1). Vertices 2 and 4
    // share a position but not an index, so they are not merged.
    AddObject(model, MakeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}, {0, 1, 0}},
                                {{0, 1, 2}, {0, 3, 4}}));
    model.ComputeNormals();
    const ModelObject& o = model.Objects()[0];
    ASSERT_NE(o.normals, nullptr);
    EXPECT_EQ(o.normals[0], Vector3(0, 0, 1));
    EXPECT_EQ(o.normals[1], Vector3(0, 0, 1));
    EXPECT_EQ(o.normals[3], Vector3(0, 0, 1));
}

TEST(ComputeNormals, UnusedVertexAndZeroSumGiveZero) {
    // Vertex 3 is used by no face; vertex 0 by two opposite faces.
    Model model;
    // The two windings give (0, 0, 1) and (0, 0, -1). Their sum has no length, and dividing by it
    // would give NaN instead of zero.
    AddObject(model,
              MakeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}, {0, 2, 1}}));
    model.ComputeNormals();
    const ModelObject& o = model.Objects()[0];
    EXPECT_EQ(o.normals[0], Vector3(0, 0, 0));
    EXPECT_EQ(o.normals[3], Vector3(0, 0, 0));
}

TEST(ComputeNormals, FaceRepeatingAVertexCountsOnce) {
    // Face 1 (0, 0, 3) repeats vertex 0: its normal is zero, but it counts
    // once toward vertex 0's mean. Counting it twice changes the scale before
    // normalisation, which shows in the last bits of the result.
    Model model;
    // With these coordinates a mean over 4 instead of 3 rounds differently.
    AddObject(model, MakeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 4}, {0, 0, 1}},
                                {{0, 1, 2}, {0, 0, 3}, {0, 3, 1}}));
    model.ComputeNormals();
    // For vertex 0 the faces give (0, -4, 1), zero and (0, 1, 0), with the sum (0, -3, 1). Over 3
    // that is (0, -1, 1/3), over 4 it would be (0, -0.75, 0.25).
    const std::vector<Vector3> expected = ScanningNormals(model.Objects()[0]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(model.Objects()[0].normals[i], expected[i]) << "vertex " << i;
    }
}

// There must be at least one vertex, since indices are drawn from 0 to vertices - 1, and at most
// 65536, since they are stored in 16 bits.
struct MeshCase {
    int vertices;
    int faces;
};

class SameAsScanning : public testing::TestWithParam<MeshCase> {};

TEST_P(SameAsScanning, BitForBit) {
    // The seed comes from the mesh size, so a failing case can be run again with the same mesh: 3
    // vertices and 1 face give 94.
    std::mt19937 random(static_cast<unsigned>(GetParam().vertices * 31 + GetParam().faces));
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    std::uniform_int_distribution<int> index(0, GetParam().vertices - 1);
    std::vector<Vector3> vertices;
    for (int i = 0; i < GetParam().vertices; ++i) {
        vertices.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    }
    std::vector<std::array<std::uint16_t, 3>> faces;
    // Corners are drawn independently, so a face may repeat a vertex. With 1000 vertices and 300
    // faces at most 900 are used, which leaves at least 100 without a face.
    for (int f = 0; f < GetParam().faces; ++f) {
        faces.push_back({static_cast<std::uint16_t>(index(random)),
                         static_cast<std::uint16_t>(index(random)),
                         static_cast<std::uint16_t>(index(random))});
    }
    Model model;
    AddObject(model, MakeObject(vertices, faces));
    const std::vector<Vector3> expected = ScanningNormals(model.Objects()[0]);
    model.ComputeNormals();
    for (int i = 0; i < GetParam().vertices; ++i) {
        ASSERT_EQ(model.Objects()[0].normals[i], expected[i]) << "vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, SameAsScanning,
                         testing::Values(MeshCase{3, 1}, MeshCase{4, 30}, MeshCase{50, 40},
                                         MeshCase{200, 600}, MeshCase{1000, 300}));

TEST(ComputeNormals, EveryObjectGetsItsOwnNormals) {
    Model model;
    model.Objects().push_back(MakeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    // An empty object between two filled ones still gets a normals array. The last triangle has
    // the opposite winding to the first, so normals carried over from the first would show the
    // wrong sign.
    model.Objects().push_back(MakeObject({}, {}));
    model.Objects().push_back(MakeObject({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}}));
    model.ComputeNormals();
    EXPECT_EQ(model.Objects()[0].normals[0], Vector3(0, 0, 1));
    EXPECT_NE(model.Objects()[1].normals, nullptr);
    EXPECT_EQ(model.Objects()[2].normals[0], Vector3(0, 0, -1));
}

} // namespace
