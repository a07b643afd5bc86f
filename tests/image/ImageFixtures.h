#pragma once

// Small picture files built inside the tests, a temporary directory that
// removes itself, and ImageMagick's decoding of a file as an independent
// reference.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

using Bytes = std::vector<std::uint8_t>;

class TempDir {
  public:
    TempDir() {
        char pattern[] = "/tmp/orvanta-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made != nullptr ? made : "";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes the bytes to name inside the directory and returns the full path.
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const std::string full = File(name);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::FILE* f = std::fopen(full.c_str(), "wb");
        if (f != nullptr) {
            if (!bytes.empty()) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
            }
            std::fclose(f);
        }
        return full;
    }

  private:
    std::string path_;
};

inline void PutLe16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32(Bytes& b, std::size_t at, std::uint32_t v) {
    PutLe16(b, at, v);
    PutLe16(b, at + 2, v >> 16);
}
// Byte by byte: GCC 12 at -O3 misjudges the bounds of vector::insert here.
template <typename Range> inline void Append(Bytes& b, const Range& more) {
    for (const auto byte : more) {
        b.push_back(static_cast<std::uint8_t>(byte));
    }
}

inline void AppendLe16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void AppendLe32(Bytes& b, std::uint32_t v) {
    AppendLe16(b, v);
    AppendLe16(b, v >> 16);
}

// A BMP file with a 40-byte info header. `rows` are the stored pixel rows,
// already padded, bottom row first; `palette` holds B, G, R, 0 entries.
struct BmpSpec {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bits = 24;
    std::uint32_t colorsUsed = 0;
    std::uint32_t compression = 0;
    std::uint16_t planes = 1;
    std::uint32_t dataOffset = 0; // 0: right after the palette
    Bytes palette;
    Bytes rows;
};

inline Bytes BmpFile(const BmpSpec& s) {
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    const std::uint32_t natural = static_cast<std::uint32_t>(54 + s.palette.size());
    const std::uint32_t offset = s.dataOffset != 0 ? s.dataOffset : natural;
    PutLe32(b, 2, static_cast<std::uint32_t>(offset + s.rows.size()));
    PutLe32(b, 10, offset);
    PutLe32(b, 14, 40);
    PutLe32(b, 18, static_cast<std::uint32_t>(s.width));
    PutLe32(b, 22, static_cast<std::uint32_t>(s.height));
    PutLe16(b, 26, s.planes);
    PutLe16(b, 28, s.bits);
    PutLe32(b, 30, s.compression);
    PutLe32(b, 34, static_cast<std::uint32_t>(s.rows.size()));
    PutLe32(b, 46, s.colorsUsed);
    Append(b, s.palette);
    b.resize(offset, 0);
    Append(b, s.rows);
    return b;
}

// A TGA file: header, ID field, colour map bytes, then `data` as stored.
struct TgaSpec {
    std::uint8_t imageType = 2;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint8_t depth = 24;
    std::uint8_t descriptor = 0;
    std::string id;
    std::uint8_t colorMapType = 0;
    std::uint16_t colorMapLength = 0;
    std::uint8_t colorMapEntryBits = 0;
    Bytes data;
};

inline Bytes TgaFile(const TgaSpec& s) {
    Bytes b(18, 0);
    b[0] = static_cast<std::uint8_t>(s.id.size());
    b[1] = s.colorMapType;
    b[2] = s.imageType;
    PutLe16(b, 5, s.colorMapLength);
    b[7] = s.colorMapEntryBits;
    PutLe16(b, 12, s.width);
    PutLe16(b, 14, s.height);
    b[16] = s.depth;
    b[17] = s.descriptor;
    Append(b, s.id);
    if (s.colorMapType == 1) {
        b.resize(b.size() + s.colorMapLength * ((s.colorMapEntryBits + 7u) / 8u), 0x5A);
    }
    Append(b, s.data);
    return b;
}

// A JPEG of the given top-down rows (1 or 3 components): baseline, or with
// the given scan script (progressive).
inline Bytes JpegFile(int width, int height, int components, const Bytes& pixels, int quality = 90,
                      const std::vector<jpeg_scan_info>* scans = nullptr) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (scans != nullptr) {
        info.scan_info = scans->data();
        info.num_scans = static_cast<int>(scans->size());
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            pixels.data() + static_cast<std::size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// ImageMagick's decoding of pictures: top row first, R, G, B, A per pixel.
// ImageMagick 6 keeps a TGA's rows as stored and only records their origin:
// `orient` applies it. One process decodes them all (PAM images one after
// another); false when any of them cannot be read.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    Bytes rgba;
};

inline bool ParsePam(std::FILE* in, RgbaPicture& out) {
    int width = 0;
    int height = 0;
    int depth = 0;
    char line[256];
    bool started = false;
    while (std::fgets(line, sizeof line, in) != nullptr) {
        if (!started) {
            if (std::strncmp(line, "P7", 2) != 0) {
                return false;
            }
            started = true;
            continue;
        }
        if (std::strncmp(line, "ENDHDR", 6) == 0) {
            break;
        }
        std::sscanf(line, "WIDTH %d", &width);
        std::sscanf(line, "HEIGHT %d", &height);
        std::sscanf(line, "DEPTH %d", &depth);
    }
    if (width <= 0 || height <= 0 || depth < 1 || depth > 4) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(width) * height;
    Bytes raw(count * depth);
    if (std::fread(raw.data(), 1, raw.size(), in) != raw.size()) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(count * 4, 255);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &raw[i * depth];
        std::uint8_t* o = &out.rgba[i * 4];
        if (depth <= 2) {
            o[0] = o[1] = o[2] = p[0];
            o[3] = depth == 2 ? p[1] : 255;
        } else {
            o[0] = p[0];
            o[1] = p[1];
            o[2] = p[2];
            o[3] = depth == 4 ? p[3] : 255;
        }
    }
    return true;
}

inline bool ReferenceDecodeAll(const std::vector<std::string>& paths, bool orient,
                               std::vector<RgbaPicture>& out) {
    std::string command = "convert";
    for (const std::string& path : paths) {
        command += " '" + path + "[0]'";
    }
    command += orient ? " -auto-orient" : "";
    command += " -define jpeg:dct-method=islow -colorspace sRGB -depth 8 pam:- 2>/dev/null";
    std::FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        return false;
    }
    out.clear();
    RgbaPicture picture;
    while (out.size() < paths.size() && ParsePam(p, picture)) {
        out.push_back(std::move(picture));
    }
    // Drain whatever is left so that the process can end.
    char rest[4096];
    while (std::fread(rest, 1, sizeof rest, p) > 0) {
    }
    const int status = pclose(p);
    return status == 0 && out.size() == paths.size();
}

inline bool ReferenceDecode(const std::string& path, RgbaPicture& out, bool orient = false) {
    std::vector<RgbaPicture> all;
    if (!ReferenceDecodeAll({path}, orient, all)) {
        return false;
    }
    out = std::move(all[0]);
    return true;
}
