/*
 * Builds a temporary run directory in which pictures are thinned and other files are symbolic
 * links. The constructor walks source/data and hands each picture to CopySlim, which decodes it,
 * keeps some rows with Thin and encodes them again in the picture's own format. Rows is the common
 * form between the decoder and the writers. ScopedWorkingDirectory lets a test run from inside the
 * result.
 */
#include "tests/support/SlimRunDirectory.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "image/BgraPicture.h"
#include "image/PictureKind.h"
#include "tests/image/ImageFixtures.h"

namespace fs = std::filesystem;

namespace {

// One row in every 64 (at least one): a 2048 x 1024 picture becomes 2048 x 16.
constexpr int kRowStep = 64;

// Top row first, B, G, R, A per pixel.
struct Rows {
    int width = 0;
    int height = 0;
    Bytes bgra;
};

Rows Thin(const BgraPicture& picture) {
    Rows rows;
    rows.width = picture.width;
    // Height 1024 gives 16 rows, taken from rows 0, 64, ... 960; height 40 gives 0, raised to 1,
    // so row 0 is kept.
    rows.height = std::max(1, picture.height / kRowStep);
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    for (int y = 0; y < rows.height; ++y) {
        const std::uint8_t* row =
            picture.pixels.get() + rowBytes * static_cast<std::size_t>(y * kRowStep);
        rows.bgra.insert(rows.bgra.end(), row, row + rowBytes);
    }
    return rows;
}

// Low byte first, as BMP and TGA headers need; b must already reach past at + 1.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}

// 24 bits per pixel, bottom row first, rows padded to 4 bytes.
Bytes BmpFile(const Rows& rows) {
    // Rounds up to a multiple of 4: width 5 takes 15 bytes and gets a stride of 16; the spare byte
    // stays 0.
    const std::size_t stride = (static_cast<std::size_t>(rows.width) * 3 + 3) & ~std::size_t{3};
    Bytes b(54 + stride * static_cast<std::size_t>(rows.height), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    // Pixels start at 54, after a 14-byte file header and a 40-byte info header.
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(rows.width));
    Put32(b, 22, static_cast<std::uint32_t>(rows.height));
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    Put32(b, 34, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(rows.height)));
    for (int y = 0; y < rows.height; ++y) {
        // File row 0 comes from the last picture row, since a positive BMP height means bottom-up.
        const std::uint8_t* in =
            rows.bgra.data() + static_cast<std::size_t>(rows.height - 1 - y) * rows.width * 4;
        std::uint8_t* out = b.data() + 54 + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < rows.width; ++x, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return b;
}

// Uncompressed true colour with alpha, bottom row first.
Bytes TgaFile(const Rows& rows) {
    Bytes b(18, 0);
    // Type 2 is uncompressed true colour. The 8 in byte 17 is the alpha depth; the origin bits
    // there stay clear, meaning bottom-left.
    b[2] = 2;
    Put16(b, 12, static_cast<std::uint32_t>(rows.width));
    Put16(b, 14, static_cast<std::uint32_t>(rows.height));
    b[16] = 32;
    b[17] = 8;
    const std::size_t rowBytes = static_cast<std::size_t>(rows.width) * 4;
    for (int y = rows.height - 1; y >= 0; --y) {
        const auto* row = rows.bgra.data() + rowBytes * static_cast<std::size_t>(y);
        b.insert(b.end(), row, row + rowBytes);
    }
    return b;
}

Bytes JpegFile(const Rows& rows) {
    Bytes rgb(static_cast<std::size_t>(rows.width) * rows.height * 3);
    for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        rgb[3 * i] = rows.bgra[4 * i + 2];
        rgb[3 * i + 1] = rows.bgra[4 * i + 1];
        rgb[3 * i + 2] = rows.bgra[4 * i];
    }
    // The leading :: reaches the global encoder; the plain name would find this function, which
    // hides it.
    return ::JpegFile(rows.width, rows.height, 3, rgb);
}

} // namespace

SlimRunDirectory::SlimRunDirectory(const fs::path& source) {
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/orvanta-slim-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        error_ = "cannot make a scratch directory";
        return;
    }
    path_ = pattern;
    std::error_code error;
    fs::create_directory_symlink(source / "Shaders", path_ / "Shaders", error);
    fs::create_directory(path_ / "data", error);
    // A directory is visited before its contents, so a target's parent is made before the files in
    // it are written or linked.
    for (auto entry = fs::recursive_directory_iterator(source / "data", error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const fs::path target = path_ / fs::relative(entry->path(), source);
        if (entry->is_directory()) {
            fs::create_directories(target, error);
        } else if (PictureKindOf(entry->path().c_str()) != PictureKind::None) {
            if (!CopySlim(entry->path(), target)) {
                return;
            }
        } else {
            // A link stores the path as given, so source has to be absolute for it to resolve from
            // the scratch directory.
            fs::create_symlink(entry->path(), target, error);
        }
    }
    if (error) {
        error_ = error.message();
    }
}

SlimRunDirectory::~SlimRunDirectory() {
    if (!path_.empty()) {
        std::error_code ignored;
        // remove_all deletes the links themselves and does not follow them, so the source tree
        // stays intact.
        fs::remove_all(path_, ignored);
    }
}

bool SlimRunDirectory::CopySlim(const fs::path& from, const fs::path& to) {
    BgraPicture picture;
    if (!DecodePictureFile(from.c_str(), picture)) {
        error_ = "cannot decode " + from.string();
        return false;
    }
    const Rows rows = Thin(picture);
    Bytes file;
    switch (PictureKindOf(from.c_str())) {
    case PictureKind::Bmp:
        file = BmpFile(rows);
        break;
    case PictureKind::Tga:
        file = TgaFile(rows);
        break;
    default:
        file = JpegFile(rows);
        break;
    }
    std::ofstream out(to, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) {
        error_ = "cannot write " + to.string();
        return false;
    }
    return true;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const fs::path& directory)
    : previous_(fs::current_path()) {
    fs::current_path(directory);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    // The non-throwing overload, because an exception leaving a destructor ends the program.
    // Declared after a SlimRunDirectory, this object leaves the directory before it is removed.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}
