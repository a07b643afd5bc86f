/*
 * Scales a model's vertices, expands its indexed faces into one vertex buffer per object, and
 * draws those buffers. BuildVertexBuffers empties objects_ when it succeeds, so Scale has an
 * effect only before it. From then on Draw works from batches_, materials_ and textures_ alone.
 */
#include <cstring>

#include "assets/Model.h"
#include "platform/RenderPresets.h"
#include "shell/Globals.h"

// Normals need no change, since a uniform positive factor keeps their direction.
void Model::Scale(float factor) {
    for (ModelObject& object : objects_) {
        for (int i = 0; i < object.vertexCount; ++i) {
            object.vertices[i] = object.vertices[i] * factor;
        }
    }
}

namespace {

// Vertex layout: position at 0, normal at 12, texture set 0 at 24; the two
// three-float sets at 32 and 44 stay zero.
void FillVertices(const ModelObject& object, bool textured, std::uint8_t* out) {
    // Besides the unused sets, this zeroes whatever the loop leaves out: normals that were not
    // computed and coordinates of an untextured object.
    std::memset(out, 0, std::size_t{kModelVertexStride} * 3 * object.faceCount);
    for (int i = 0; i < 3 * object.faceCount; ++i, out += kModelVertexStride) {
        // The index is resolved here, so a vertex shared by several faces is written once for each
        // use.
        const int d = object.faces[i];
        std::memcpy(out, &object.vertices[d], 12);
        if (object.normals) {
            std::memcpy(out + 12, &object.normals[d], 12);
        }
        if (textured) {
            const TextureCoordinate& t = object.textureCoordinates[d];
            // The v axis is flipped: a v of 0.25 is stored as 0.75.
            const float set0[2] = {t.u, 1.0f - t.v};
            std::memcpy(out + 24, set0, 8);
        }
    }
}

} // namespace

bool Model::BuildVertexBuffers() {
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return false;
    }
    for (const ModelObject& object : objects_) {
        if (object.faceCount == 0) {
            continue;
        }
        // Coordinates come one per vertex or not at all (the reader sees to it).
        const bool textured = object.textured && object.textureCoordinateCount > 0;
        // Each face takes 3 * 56 = 168 bytes, so 100 faces need 16800.
        const std::uint32_t size =
            static_cast<std::uint32_t>(object.faceCount) * 3 * kModelVertexStride;
        std::unique_ptr<VertexBuffer> buffer;
        if (Failed(device->CreateVertexBuffer(size, Usage::WriteOnly, kModelFvf, Pool::Default,
                                              buffer)) ||
            !buffer) {
            return false;
        }
        std::uint8_t* data = nullptr;
        // A failure here or above returns before objects_ is cleared, so the geometry is still
        // held.
        if (Failed(buffer->Lock(0, size, &data, 0)) || data == nullptr) {
            return false;
        }
        FillVertices(object, textured, data);
        buffer->Unlock();
        batches_.push_back(
            DrawBatch{std::move(buffer), textured, object.faceCount, object.materialIndex});
    }
    objects_.clear();
    return true;
}

void Model::Draw(Device& device) const {
    for (const DrawBatch& batch : batches_) {
        const int material = batch.materialIndex;
        if (material >= 0 && material < static_cast<int>(materials_.size())) {
            if (batch.textured) {
                const int slot = materials_[material].textureSlot;
                device.SetTexture(0, textures_ ? textures_[slot].Get() : nullptr);
                Apply(device, 0, preset::kModulateTexture);
                SetStage(device, 0, TextureStageState::AlphaOp, TextureOp::Disable);
            } else {
                SetStage(device, 0, TextureStageState::ColorOp, TextureOp::Disable);
            }
        }
        device.SetStreamSource(0, batch.vertexBuffer.get(), kModelVertexStride);
        device.SetVertexShader(kModelFvf);
        const int n = batch.triangleCount;
        int done = 0;
        // Stops while 1 to 21000 triangles remain, so the call after the loop is never empty:
        // batches have at least one face. With n = 50000 the draws are 21000, 21000 and 8000; with
        // n = 21000 the loop is skipped and one draw does it all.
        while (done < n - kModelTrianglesPerDraw) {
            device.DrawPrimitive(PrimitiveType::TriangleList, static_cast<std::uint32_t>(3 * done),
                                 kModelTrianglesPerDraw);
            done += kModelTrianglesPerDraw;
        }
        device.DrawPrimitive(PrimitiveType::TriangleList, static_cast<std::uint32_t>(3 * done),
                             static_cast<std::uint32_t>(n - done));
        // Leaves texturing off, so a later batch without a valid material does not inherit this
        // one's texture stage.
        SetStage(device, 0, TextureStageState::ColorOp, TextureOp::Disable);
    }
}
