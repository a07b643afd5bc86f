// 3DS model files from memory: the chunk reader, then the vertex normals and
// the vertex buffers the program makes of every model it loads (on a recording
// device, whose locks hand out real memory).

#include <cstddef>
#include <cstdint>

#include "assets/Model.h"
#include "fuzz/FuzzCheck.h"
#include "platform/recording/RecordingDevice.h"
#include "platform/window/MessageBox.h"
#include "shell/Globals.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader reports damaged files in message boxes; they are expected here.
    SetMessageHook([](const MessageRecord&) { return MessageAnswer::Ok; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The device outlives the model, whose vertex buffers it hands out.
    RecordingDevice device;
    Model model;
    if (!model.ReadFromMemory(data, size, "fuzz.3ds")) {
        return 0;
    }
    for (const ModelObject& object : model.Objects()) {
        FUZZ_CHECK(object.vertexCount >= 0 && object.faceCount >= 0);
        FUZZ_CHECK(object.textureCoordinateCount == 0 ||
                   object.textureCoordinateCount == object.vertexCount);
        FUZZ_CHECK(object.faceCount == 0 || object.faces != nullptr);
        for (int i = 0; i < 3 * object.faceCount; ++i) {
            FUZZ_CHECK(object.faces[i] < object.vertexCount);
        }
    }
    for (const ModelMaterial& material : model.Materials()) {
        FUZZ_CHECK(material.name.size() < 255 && material.textureFileName.size() < 255);
    }
    model.ComputeNormals();
    int triangles = 0;
    for (const ModelObject& object : model.Objects()) {
        FUZZ_CHECK(object.normals != nullptr);
        triangles += object.faceCount;
    }
    SetCurrentDevice(&device);
    FUZZ_CHECK(model.BuildVertexBuffers());
    SetCurrentDevice(nullptr);
    for (const DrawBatch& batch : model.Batches()) {
        triangles -= batch.triangleCount;
    }
    FUZZ_CHECK(triangles == 0);
    return 0;
}
