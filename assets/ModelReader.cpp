// The 3DS chunk reader. Every chunk is a 6-byte header (id, length including
// the header) followed by its data and then its children. While a chunk is
// open the reader counts the bytes consumed of it; a handler adds exactly what
// it reads, and a parent's loop reads further children while its count is
// below its length. The face list's handler reads only the count and the
// faces, so the material and smoothing groups stored inside the face list are
// met by the mesh's loop as children of the mesh.
//
// The whole file is read into memory and every chunk is checked against its
// parent and the file, so that a damaged file is refused instead of read
// past its end, looped over forever or taken for huge allocations.

#include <cstdio>
#include <cstring>
#include <new>
#include <span>

#include "assets/Model.h"
#include "assets/ModelFile.h"
#include "image/FileHandle.h"

namespace {

enum ChunkId : std::uint16_t {
    kMain = 0x4D4D,
    kVersion = 0x0002,
    kEditor = 0x3D3D,
    kMaterial = 0xAFFF,
    kMaterialName = 0xA000,
    kTextureMap = 0xA200,
    kMapFileName = 0xA300,
    kNamedObject = 0x4000,
    kTriangleMesh = 0x4100,
    kVertexList = 0x4110,
    kFaceList = 0x4120,
    kFaceMaterial = 0x4130,
    kTextureCoordinates = 0x4140,
};

// Text fields hold 255 bytes with the terminator.
constexpr std::size_t kNameField = 255;

struct Chunk {
    std::uint16_t id = 0;
    std::uint32_t length = 0;
    std::uint32_t consumed = 6;
    std::size_t start = 0; // file offset of the header
};

template <typename T> bool Allocate(std::unique_ptr<T[]>& array, std::size_t count) {
    array.reset(new (std::nothrow) T[count > 0 ? count : 1]);
    return array != nullptr;
}

class ChunkReader {
  public:
    ChunkReader(std::span<const std::uint8_t> file, std::vector<ModelMaterial>& materials,
                std::vector<ModelObject>& objects)
        : file_(file), materials_(materials), objects_(objects) {}

    ModelReadResult ReadMain(Chunk& main) {
        Children(main, &ChunkReader::MainChild);
        return result_;
    }

  private:
    using Handler = bool (ChunkReader::*)(Chunk&);

    const std::uint8_t* At(const Chunk& c) const { return file_.data() + c.start + c.consumed; }
    std::uint32_t Rest(const Chunk& c) const { return c.length - c.consumed; }

    bool Damaged() {
        result_.status = ModelReadStatus::Damaged;
        return false;
    }
    bool OutOfMemory() {
        result_.status = ModelReadStatus::OutOfMemory;
        return false;
    }
    static bool Skip(Chunk& c) {
        c.consumed = c.length;
        return true;
    }

    // Reads the children of an open chunk; each must fit in what is left of it.
    bool Children(Chunk& parent, Handler handler) {
        while (parent.consumed < parent.length) {
            if (Rest(parent) < 6) {
                return Damaged();
            }
            Chunk child;
            child.start = parent.start + parent.consumed;
            child.id = ReadLe16(At(parent));
            child.length = ReadLe32(At(parent) + 2);
            if (child.length < 6 || child.length > Rest(parent)) {
                return Damaged();
            }
            if (!(this->*handler)(child)) {
                return false;
            }
            parent.consumed += child.consumed;
        }
        return true;
    }

    // The rest of the chunk holds a zero-terminated string.
    bool RestString(Chunk& c, std::string& out) {
        const std::uint8_t* text = At(c);
        const void* end = std::memchr(text, 0, Rest(c));
        if (end == nullptr) {
            return Damaged();
        }
        const std::size_t size = static_cast<const std::uint8_t*>(end) - text;
        if (size + 1 > kNameField) {
            return Damaged();
        }
        out.assign(reinterpret_cast<const char*>(text), size);
        c.consumed = c.length;
        return true;
    }

    // A zero-terminated string read up to and including its terminator.
    bool LeadingString(Chunk& c, std::string& out) {
        const std::uint8_t* text = At(c);
        const std::size_t limit = Rest(c) < kNameField ? Rest(c) : kNameField;
        const void* end = std::memchr(text, 0, limit);
        if (end == nullptr) {
            return Damaged();
        }
        const std::size_t size = static_cast<const std::uint8_t*>(end) - text;
        out.assign(reinterpret_cast<const char*>(text), size);
        c.consumed += static_cast<std::uint32_t>(size + 1);
        return true;
    }

    // A 16-bit count n followed by n records of `recordSize` bytes.
    bool CountedRecords(Chunk& c, std::size_t recordSize, std::uint16_t& count) {
        if (Rest(c) < 2) {
            return Damaged();
        }
        count = ReadLe16(At(c));
        if (Rest(c) - 2 < count * recordSize) {
            return Damaged();
        }
        c.consumed += 2;
        return true;
    }

    static float Float(const std::uint8_t* p) {
        const std::uint32_t bits = ReadLe32(p);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    bool MainChild(Chunk& c) {
        switch (c.id) {
        case kVersion: {
            if (Rest(c) < 4) {
                return Damaged();
            }
            if (ReadLe32(At(c)) > 3) {
                result_.newerVersion = true;
            }
            return Skip(c);
        }
        case kEditor:
            return Children(c, &ChunkReader::EditorChild);
        default:
            return Skip(c);
        }
    }

    bool EditorChild(Chunk& c) {
        switch (c.id) {
        case kMaterial: {
            material_ = ModelMaterial{};
            if (!Children(c, &ChunkReader::MaterialChild)) {
                return false;
            }
            materials_.push_back(std::move(material_));
            return true;
        }
        case kNamedObject: {
            object_ = ModelObject{};
            if (!LeadingString(c, object_.name) || !Children(c, &ChunkReader::ObjectChild) ||
                !Consistent(object_)) {
                return false;
            }
            objects_.push_back(std::move(object_));
            return true;
        }
        default:
            return Skip(c);
        }
    }

    bool MaterialChild(Chunk& c) {
        switch (c.id) {
        case kMaterialName:
            return RestString(c, material_.name);
        case kTextureMap:
            return Children(c, &ChunkReader::MapChild);
        case kMapFileName:
            return RestString(c, material_.textureFileName);
        default:
            return Skip(c);
        }
    }

    bool MapChild(Chunk& c) {
        return c.id == kMapFileName ? RestString(c, material_.textureFileName) : Skip(c);
    }

    bool ObjectChild(Chunk& c) {
        return c.id == kTriangleMesh ? Children(c, &ChunkReader::MeshChild) : Skip(c);
    }

    bool MeshChild(Chunk& c) {
        switch (c.id) {
        case kVertexList:
            return Vertices(c);
        case kFaceList:
            return Faces(c);
        case kFaceMaterial:
            return FaceMaterial(c);
        case kTextureCoordinates:
            return TextureCoordinates(c);
        default:
            return Skip(c);
        }
    }

    bool Vertices(Chunk& c) {
        std::uint16_t n = 0;
        if (!CountedRecords(c, 12, n)) {
            return false;
        }
        if (!Allocate(object_.vertices, n)) {
            return OutOfMemory();
        }
        const std::uint8_t* p = At(c);
        for (std::uint16_t i = 0; i < n; ++i, p += 12) {
            object_.vertices[i] = Vector3(Float(p), Float(p + 4), Float(p + 8));
        }
        object_.vertexCount = n;
        c.consumed += 12u * n;
        return true;
    }

    bool Faces(Chunk& c) {
        std::uint16_t n = 0;
        if (!CountedRecords(c, 8, n)) {
            return false;
        }
        if (!Allocate(object_.faces, std::size_t{n} * 3)) {
            return OutOfMemory();
        }
        const std::uint8_t* p = At(c);
        for (std::size_t i = 0; i < n; ++i, p += 8) {
            object_.faces[3 * i] = ReadLe16(p);
            object_.faces[3 * i + 1] = ReadLe16(p + 2);
            object_.faces[3 * i + 2] = ReadLe16(p + 4); // the flags word is dropped
        }
        object_.faceCount = n;
        c.consumed += 8u * n;
        return true;
    }

    // Materials must come before the objects that use them. Every material
    // the search passes sets -1; the first match sets its index and stops.
    bool FaceMaterial(Chunk& c) {
        std::string name;
        if (!LeadingString(c, name)) {
            return false;
        }
        for (std::size_t i = 0; i < materials_.size(); ++i) {
            if (materials_[i].name == name) {
                object_.materialIndex = static_cast<int>(i);
                if (!materials_[i].textureFileName.empty()) {
                    object_.textured = true;
                }
                break;
            }
            object_.materialIndex = -1;
        }
        return Skip(c);
    }

    bool TextureCoordinates(Chunk& c) {
        std::uint16_t n = 0;
        if (!CountedRecords(c, 8, n)) {
            return false;
        }
        // A list of none leaves the object without coordinates, as if the
        // chunk were absent.
        object_.textureCoordinates.reset();
        object_.textureCoordinateCount = 0;
        if (n == 0) {
            return Skip(c);
        }
        if (!Allocate(object_.textureCoordinates, n)) {
            return OutOfMemory();
        }
        const std::uint8_t* p = At(c);
        for (std::uint16_t i = 0; i < n; ++i, p += 8) {
            object_.textureCoordinates[i] = TextureCoordinate{Float(p), Float(p + 4)};
        }
        object_.textureCoordinateCount = n;
        return Skip(c);
    }

    // Faces may only name vertices the object has, and texture coordinates,
    // when present, go one to one with the vertices.
    bool Consistent(const ModelObject& o) {
        for (int i = 0; i < 3 * o.faceCount; ++i) {
            if (o.faces[i] >= o.vertexCount) {
                return Damaged();
            }
        }
        if (o.textureCoordinateCount != 0 && o.textureCoordinateCount != o.vertexCount) {
            return Damaged();
        }
        return true;
    }

    std::span<const std::uint8_t> file_;
    std::vector<ModelMaterial>& materials_;
    std::vector<ModelObject>& objects_;
    ModelMaterial material_;
    ModelObject object_;
    ModelReadResult result_;
};

bool ReadWholeFile(std::FILE* file, std::vector<std::uint8_t>& bytes) {
    const std::int64_t size = RemainingBytes(file);
    if (size < 0 || size > 0xFFFFFFFF) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    return ReadExactly(file, bytes.data(), bytes.size());
}

} // namespace

ModelReadResult Read3dsChunks(std::span<const std::uint8_t> bytes,
                              std::vector<ModelMaterial>& materials,
                              std::vector<ModelObject>& objects) {
    ModelReadResult result;
    if (bytes.data() == nullptr || bytes.size() < 6 || ReadLe16(bytes.data()) != kMain) {
        result.status = ModelReadStatus::NotA3ds;
        return result;
    }
    Chunk main;
    main.id = kMain;
    main.length = ReadLe32(bytes.data() + 2);
    result.status = ModelReadStatus::Damaged;
    if (main.length >= 6 && main.length <= bytes.size()) {
        result = ChunkReader(bytes, materials, objects).ReadMain(main);
    }
    if (result.status == ModelReadStatus::Damaged) {
        // Nothing of a damaged file is kept.
        materials.clear();
        objects.clear();
    }
    return result;
}

ModelReadResult Read3dsFile(const char* path, std::vector<ModelMaterial>& materials,
                            std::vector<ModelObject>& objects) {
    std::vector<std::uint8_t> bytes;
    {
        FileHandle file = OpenForReading(path);
        if (!file) {
            return {ModelReadStatus::NotFound, false};
        }
        if (!ReadWholeFile(file.get(), bytes)) {
            return {ModelReadStatus::Unreadable, false};
        }
    }
    return Read3dsChunks(bytes, materials, objects);
}
