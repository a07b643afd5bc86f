#pragma once

// One 3D Studio mesh file (.3DS) made drawable. Load reads the chunk tree into
// materials and objects, turns the file's z-up axes into the program's y-up
// axes, loads the materials' textures and computes smooth vertex normals. The
// caller may Scale it, then BuildVertexBuffers (one static buffer per object;
// the file geometry is freed) and Draw it every frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/TextureHandle.h"
#include "math/Vector.h"
#include "platform/Device.h"

struct ModelMaterial {
    std::string name;            // at most 254 bytes: a 255-byte field with its terminator
    std::string textureFileName; // relative to the model file's directory; empty if none
    int textureSlot = 0;         // index into the model's texture array
};

struct TextureCoordinate {
    float u = 0.0f;
    float v = 0.0f;
};

struct ModelObject {
    int vertexCount = 0;
    int faceCount = 0;
    int textureCoordinateCount = 0;
    int materialIndex = 0; // -1: the face material group named no known material
    bool textured = false;
    std::string name;
    std::unique_ptr<Vector3[]> vertices;
    std::unique_ptr<Vector3[]> normals; // absent until ComputeNormals
    std::unique_ptr<TextureCoordinate[]> textureCoordinates;
    std::unique_ptr<std::uint16_t[]> faces; // three vertex indices per face
};

struct DrawBatch {
    std::unique_ptr<VertexBuffer> vertexBuffer; // three vertices per face, not indexed
    bool textured = false;
    int triangleCount = 0;
    int materialIndex = 0; // -1 or out of range: stage 0 is left as it is
};

// Position, normal, texture set 0 (u, 1 - v), two unused three-float sets.
inline constexpr std::uint32_t kModelFvf = Fvf::BumpVertex;
inline constexpr std::uint32_t kModelVertexStride = 56;
// Draw calls stay at or below 63 000 vertices.
inline constexpr int kModelTrianglesPerDraw = 21000;

class Model {
  public:
    Model() = default;
    ~Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Opened by the file-name rule (image/FileName.h); the directory of
    // the path is the base of texture names.
    bool Load(const char* path);
    // The chunk tree of a whole 3DS file held in memory, in the file's axes;
    // no textures, no normals. `name` stands for the path in messages.
    bool ReadFromMemory(const std::uint8_t* data, std::size_t size, const char* name);
    bool LoadTextures(const char* modelPath);
    void ComputeNormals();
    void Scale(float factor);
    bool BuildVertexBuffers();
    // Draws every batch with the caller's transforms, material and lighting.
    void Draw(Device& device) const;

    const std::vector<ModelMaterial>& Materials() const { return materials_; }
    const std::vector<ModelObject>& Objects() const { return objects_; }
    std::vector<ModelObject>& Objects() { return objects_; }
    const std::vector<DrawBatch>& Batches() const { return batches_; }
    // Material i's texture; null without materials.
    const TextureHandle* Textures() const { return textures_.get(); }

  private:
    bool ReadFile(const char* path);

    // Destroyed in reverse order: batches and textures go before the lists.
    std::vector<ModelMaterial> materials_;
    std::vector<ModelObject> objects_;
    std::unique_ptr<TextureHandle[]> textures_;
    std::vector<DrawBatch> batches_;
};
