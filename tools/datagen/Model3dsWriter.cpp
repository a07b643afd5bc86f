/*
 * Serialises one mesh as a tree of 3DS chunks. ChunkWriter reserves a length in Begin and fills it
 * in at End, so the order of these calls is the nesting of the file and each Begin needs its End.
 * Encode3ds checks the counts first, then writes the material before the object that refers to it
 * by name.
 */
#include "Model3dsWriter.h"

#include "ByteWriter.h"

#include <vector>

namespace datagen {

namespace {

// Writes nested chunks; each chunk's length is patched in when it is closed.
class ChunkWriter {
  public:
    void Begin(std::uint16_t id) {
        open_.push_back(w_.Size());
        w_.U16(id);
        w_.U32(0);
    }
    void End() {
        size_t start = open_.back();
        open_.pop_back();
        // The length covers the 6-byte header and all nested chunks, and sits 2 bytes in, after
        // the id. A colour's inner chunk is 6 + 3 = 9 bytes, so the outer one is 15.
        w_.PatchU32(start + 2, std::uint32_t(w_.Size() - start));
    }
    ByteWriter& Out() { return w_; }

  private:
    ByteWriter w_;
    std::vector<size_t> open_;
};

void WriteColour24(ChunkWriter& c, std::uint16_t id, int r, int g, int b) {
    c.Begin(id);
    c.Begin(0x0011);
    c.Out().U8(std::uint32_t(r));
    c.Out().U8(std::uint32_t(g));
    c.Out().U8(std::uint32_t(b));
    c.End();
    c.End();
}

void WriteMaterial(ChunkWriter& c, const MeshModel& m) {
    c.Begin(0xAFFF);
    c.Begin(0xA000);
    c.Out().CString(m.materialName);
    c.End();
    WriteColour24(c, 0xA010, 60, 60, 60);    // ambient
    WriteColour24(c, 0xA020, 200, 200, 200); // diffuse
    WriteColour24(c, 0xA030, 20, 20, 20);    // specular
    c.Begin(0xA200);
    c.Begin(0x0030); // map strength, percent
    c.Out().U16(100);
    c.End();
    c.Begin(0xA300);
    c.Out().CString(m.textureFile);
    c.End();
    c.End();
    c.End();
}

void WriteObject(ChunkWriter& c, const MeshModel& m) {
    ByteWriter& w = c.Out();
    c.Begin(0x4000);
    w.CString(m.objectName);
    c.Begin(0x4100);

    c.Begin(0x4110);
    w.U16(std::uint32_t(m.vertices.size()));
    for (const auto& v : m.vertices) {
        w.F32(v[0]);
        w.F32(v[1]);
        w.F32(v[2]);
    }
    c.End();

    // Pair i belongs to vertex i, which is why Encode3ds insists on equal counts.
    c.Begin(0x4140);
    w.U16(std::uint32_t(m.uvs.size()));
    for (const auto& t : m.uvs) {
        w.F32(t[0]);
        w.F32(t[1]);
    }
    c.End();

    c.Begin(0x4160); // local axes: identity, origin at 0
    // The first three rows are the axes; in the fourth, row never equals col, so the origin comes
    // out as zeros.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            w.F32(row == col ? 1.0f : 0.0f);
        }
    }
    c.End();

    c.Begin(0x4120);
    w.U16(std::uint32_t(m.faces.size()));
    for (const auto& f : m.faces) {
        w.U16(f[0]);
        w.U16(f[1]);
        w.U16(f[2]);
        w.U16(0x0007); // all three edges visible
    }
    // The material group and smoothing chunks lie inside the face list, so 0x4120 stays open until
    // both are written.
    c.Begin(0x4130);
    // Must be the same name as in WriteMaterial, since it links the faces to their material.
    w.CString(m.materialName);
    w.U16(std::uint32_t(m.faces.size()));
    for (size_t i = 0; i < m.faces.size(); ++i) {
        w.U16(std::uint32_t(i));
    }
    c.End();
    c.Begin(0x4150);
    // One 32-bit mask per face, without a count of its own; the same bit everywhere puts the whole
    // mesh in one smoothing group.
    for (size_t i = 0; i < m.faces.size(); ++i) {
        w.U32(1);
    }
    c.End();
    c.End(); // 0x4120

    c.End(); // 0x4100
    c.End(); // 0x4000
}

} // namespace

std::vector<std::uint8_t> Encode3ds(const MeshModel& mesh) {
    // Larger counts would be cut to 16 bits and no longer match the data after them. A mesh with
    // no vertices or faces passes and gives zero counts.
    if (mesh.vertices.size() > 0xFFFF || mesh.faces.size() > 0xFFFF ||
        mesh.uvs.size() != mesh.vertices.size()) {
        return {};
    }
    ChunkWriter c;
    c.Begin(0x4D4D);
    c.Begin(0x0002);
    c.Out().U32(3);
    c.End();
    c.Begin(0x3D3D);
    c.Begin(0x3D3E); // mesh version
    c.Out().U32(3);
    c.End();
    WriteMaterial(c, mesh);
    c.Begin(0x0100); // master scale
    c.Out().F32(1.0f);
    c.End();
    WriteObject(c, mesh);
    c.End(); // 0x3D3D
    c.End(); // 0x4D4D
    // Taken only after the last End, when every length has been patched.
    return c.Out().Take();
}

} // namespace datagen
