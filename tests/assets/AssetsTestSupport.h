/*
 * Builds 3DS files in memory from the inside out: leaf helpers write a payload, Chunk puts the
 * header in front, and container helpers wrap the result, up to MainFile. Face indices and group
 * counts are written as given, without a check against the mesh. The two scope classes set
 * process-wide state and clear it at their end rather than restore what was there, so two of a
 * kind must not be nested.
 */
#pragma once

// Helpers for the assets tests: 3DS files built chunk by chunk, message
// capture, and a device installed as the process-wide one for a test's span.

#include <cstring>
#include <string>
#include <vector>

#include "platform/recording/RecordingDevice.h"
#include "platform/window/MessageBox.h"
#include "shell/Globals.h"
#include "tests/image/ImageFixtures.h"

// ---- 3DS chunks

inline Bytes Chunk(std::uint16_t id, const Bytes& body) {
    Bytes b;
    AppendLe16(b, id);
    // The length counts the 6 header bytes (2 for the id, 4 for the length itself) as well as the
    // body: a 4-byte version body gives 10.
    AppendLe32(b, static_cast<std::uint32_t>(body.size() + 6));
    Append(b, body);
    return b;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) {
        Append(b, p);
    }
    return b;
}

inline Bytes Text(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

inline void AppendFloat(Bytes& b, float f) {
    std::uint32_t bits;
    // Copies the bits instead of converting the value, so 1.0f goes out as 0x3F800000.
    std::memcpy(&bits, &f, 4);
    AppendLe32(b, bits);
}

struct Vertex3ds {
    float x, y, z;
};
struct Face3ds {
    std::uint16_t a, b, c;
};
struct Uv3ds {
    float u, v;
};

inline Bytes VersionChunk(std::uint32_t version) {
    Bytes b;
    AppendLe32(b, version);
    return Chunk(0x0002, b);
}

inline Bytes VertexList(const std::vector<Vertex3ds>& vertices) {
    Bytes b;
    AppendLe16(b, static_cast<std::uint32_t>(vertices.size()));
    for (const Vertex3ds& v : vertices) {
        AppendFloat(b, v.x);
        AppendFloat(b, v.y);
        AppendFloat(b, v.z);
    }
    return Chunk(0x4110, b);
}

// The face list holds its material and smoothing groups after the faces.
inline Bytes FaceList(const std::vector<Face3ds>& faces, const Bytes& groups = {}) {
    Bytes b;
    AppendLe16(b, static_cast<std::uint32_t>(faces.size()));
    for (const Face3ds& f : faces) {
        AppendLe16(b, f.a);
        AppendLe16(b, f.b);
        AppendLe16(b, f.c);
        AppendLe16(b, 7); // flags
    }
    // Added before Chunk measures the body, so the face list's length covers the group chunks too.
    Append(b, groups);
    return Chunk(0x4120, b);
}

inline Bytes FaceMaterialGroup(const std::string& material, std::uint16_t faceCount) {
    Bytes b = Text(material);
    AppendLe16(b, faceCount);
    // Lists faces from 0 up, so a group starts at the mesh's first face: a count of 2 writes 2, 0,
    // 1.
    for (std::uint16_t i = 0; i < faceCount; ++i) {
        AppendLe16(b, i);
    }
    return Chunk(0x4130, b);
}

inline Bytes SmoothingGroup(std::uint16_t faceCount) {
    Bytes b;
    // One mask per face with only bit 0 set, which puts them all in the same group. No count is
    // written, so faceCount has to match the face list.
    for (std::uint16_t i = 0; i < faceCount; ++i) {
        AppendLe32(b, 1);
    }
    return Chunk(0x4150, b);
}

inline Bytes TexCoords(const std::vector<Uv3ds>& uvs) {
    Bytes b;
    AppendLe16(b, static_cast<std::uint32_t>(uvs.size()));
    for (const Uv3ds& t : uvs) {
        AppendFloat(b, t.u);
        AppendFloat(b, t.v);
    }
    return Chunk(0x4140, b);
}

inline Bytes Mesh(const Bytes& children) {
    return Chunk(0x4100, children);
}

inline Bytes NamedObject(const std::string& name, const Bytes& children) {
    return Chunk(0x4000, Join({Text(name), children}));
}

inline Bytes MaterialChunk(const std::string& name, const std::string& texture = "") {
    Bytes body = Chunk(0xA000, Text(name));
    if (!texture.empty()) {
        // The file name's chunk 0xA300 sits inside the map's chunk 0xA200; without a texture
        // neither is written.
        const Bytes map = Chunk(0xA200, Chunk(0xA300, Text(texture)));
        Append(body, map);
    }
    return Chunk(0xAFFF, body);
}

inline Bytes Editor(const Bytes& children) {
    return Chunk(0x3D3D, children);
}

inline Bytes MainFile(const Bytes& children) {
    return Chunk(0x4D4D, children);
}

// A unit triangle object: vertices (0,0,0), (1,0,0), (0,1,0), face (0,1,2).
inline Bytes TriangleObject(const std::string& name, const Bytes& groups = {},
                            const Bytes& extra = {}) {
    return NamedObject(name, Mesh(Join({VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                        FaceList({{0, 1, 2}}, groups), extra})));
}

// ---- messages

class MessageCapture {
  public:
    MessageCapture() {
        // The hook holds a pointer to this object, so the destructor has to remove it before
        // messages_ goes away.
        SetMessageHook([this](const MessageRecord& m) {
            messages_.push_back(m);
            return MessageAnswer::Ok;
        });
    }
    ~MessageCapture() { SetMessageHook({}); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const std::vector<MessageRecord>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); }

  private:
    std::vector<MessageRecord> messages_;
};

// ---- device

class CurrentDeviceScope {
  public:
    explicit CurrentDeviceScope(Device* device) { SetCurrentDevice(device); }
    ~CurrentDeviceScope() { SetCurrentDevice(nullptr); }
    CurrentDeviceScope(const CurrentDeviceScope&) = delete;
    CurrentDeviceScope& operator=(const CurrentDeviceScope&) = delete;
};

// The literal is split because a hex escape takes in every hex digit that follows: the b after
// \xBA would become part of it.
inline constexpr const char kMissingFileCaptionUtf8[] = "Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA"
                                                        "bor";
