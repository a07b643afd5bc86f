// Uncompressed Windows bitmaps: 1, 4 and 8 bits through a palette, 24 and 32
// bits direct. Rows stay as stored: row 0 is the bottom row of the picture
// (top-down files, with a negative height, are turned to that order too).

#include <cstdio>
#include <cstring>
#include <new>

#include "image/FileHandle.h"
#include "image/Image.h"
#include "image/ImageLimits.h"

namespace {

struct BmpHeader {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows stored top first
    std::uint32_t planes = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t paletteEntrySize = 4; // 3 in OS/2 core files
};

// The 14-byte file header and the info header. Besides the usual 40-byte
// header, the OS/2 core header (12 bytes) and the later Windows and OS/2
// headers, which begin with the same 40 bytes, are understood.
bool ReadHeader(std::FILE* file, BmpHeader& h) {
    std::uint8_t fileHeader[14];
    std::uint8_t info[40] = {};
    if (!ReadExactly(file, fileHeader, sizeof fileHeader) || !ReadExactly(file, info, 4)) {
        return false;
    }
    if (ReadLe16(fileHeader) != 0x4D42) {
        return false;
    }
    h.dataOffset = ReadLe32(fileHeader + 10);
    h.headerSize = ReadLe32(info);
    if (h.headerSize == 12) {
        if (!ReadExactly(file, info + 4, 8)) {
            return false;
        }
        h.width = ReadLe16(info + 4);
        h.height = ReadLe16(info + 6);
        h.planes = ReadLe16(info + 8);
        h.bitCount = ReadLe16(info + 10);
        h.paletteEntrySize = 3;
        return true;
    }
    switch (h.headerSize) {
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124:
        break;
    default:
        return false;
    }
    if (!ReadExactly(file, info + 4, 36) ||
        (h.headerSize > 40 && std::fseek(file, h.headerSize - 40, SEEK_CUR) != 0)) {
        return false;
    }
    h.width = static_cast<std::int32_t>(ReadLe32(info + 4));
    h.height = static_cast<std::int32_t>(ReadLe32(info + 8));
    h.planes = ReadLe16(info + 12);
    h.bitCount = ReadLe16(info + 14);
    h.compression = ReadLe32(info + 16);
    h.colorsUsed = ReadLe32(info + 32);
    return true;
}

struct Decoded {
    int bytesPerPixel = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
    ChannelOrder order = ChannelOrder::Rgb;
};

bool Allocate(std::unique_ptr<std::uint8_t[]>& buffer, std::int64_t size) {
    buffer.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
    return buffer != nullptr;
}

// Palette index of pixel j of a row.
inline unsigned PaletteIndex(const std::uint8_t* row, int bits, int j) {
    switch (bits) {
    case 1:
        return (row[j / 8] >> (7 - j % 8)) & 1u;
    case 4:
        return (j % 2 == 0) ? (row[j / 2] >> 4) : (row[j / 2] & 0x0Fu);
    default:
        return row[j];
    }
}

// Expands palette indices to red, green, blue. An index past the palette
// makes the file unreadable rather than reading past the table.
bool ExpandPalette(const std::uint8_t* rows, std::int64_t rowLength, int width, int height,
                   int bits, const std::uint8_t (*palette)[4], unsigned paletteSize, Decoded& out) {
    if (!Allocate(out.pixels, std::int64_t{width} * height * 3)) {
        return false;
    }
    std::uint8_t* dst = out.pixels.get();
    for (int i = 0; i < height; ++i) {
        const std::uint8_t* row = rows + rowLength * i;
        for (int j = 0; j < width; ++j, dst += 3) {
            const unsigned index = PaletteIndex(row, bits, j);
            if (index >= paletteSize) {
                return false;
            }
            dst[0] = palette[index][2];
            dst[1] = palette[index][1];
            dst[2] = palette[index][0];
        }
    }
    out.bytesPerPixel = 3;
    out.order = ChannelOrder::Rgb;
    return true;
}

// 24 or 32 bits: the buffer is kept as read when its rows carry no padding;
// otherwise the rows are packed and the channels swapped to red, green, blue.
bool PackDirect(std::unique_ptr<std::uint8_t[]> rows, std::int64_t rowLength, int width, int height,
                int b, Decoded& out) {
    out.bytesPerPixel = b;
    if ((std::int64_t{width} * b) % 4 == 0) {
        out.pixels = std::move(rows);
        out.order = ChannelOrder::Bgr;
        return true;
    }
    if (!Allocate(out.pixels, std::int64_t{width} * height * b)) {
        return false;
    }
    std::uint8_t* dst = out.pixels.get();
    for (int i = 0; i < height; ++i) {
        const std::uint8_t* in = rows.get() + rowLength * i;
        for (int j = 0; j < width; ++j, in += b, dst += b) {
            dst[0] = in[2];
            dst[1] = in[1];
            dst[2] = in[0];
            if (b == 4) {
                dst[3] = in[3];
            }
        }
    }
    out.order = ChannelOrder::Rgb;
    return true;
}

bool DecodeBmp(std::FILE* file, Image& image) {
    const std::int64_t fileSize = RemainingBytes(file);
    BmpHeader h;
    if (fileSize < 0 || !ReadHeader(file, h)) {
        return false;
    }
    const bool topDown = h.height < 0;
    const std::int64_t height = topDown ? -h.height : h.height;
    const int bits = static_cast<int>(h.bitCount);
    if (h.compression != 0 || h.planes != 1 || !ImageSizeAllowed(h.width, height)) {
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return false;
    }
    const int width = static_cast<int>(h.width);
    const int rows = static_cast<int>(height);

    std::uint8_t palette[256][4] = {};
    unsigned paletteSize = 0;
    if (bits <= 8) {
        const unsigned tableSize = 1u << bits;
        paletteSize = h.colorsUsed != 0 ? h.colorsUsed : tableSize;
        // OS/2 core files give no colour count; the palette fills the gap
        // between the headers and the pixel rows.
        const std::uint32_t headersEnd = 14 + h.headerSize;
        if (h.headerSize == 12 && h.dataOffset > headersEnd) {
            const std::uint32_t fits = (h.dataOffset - headersEnd) / h.paletteEntrySize;
            paletteSize = fits < tableSize ? fits : tableSize;
        }
        if (paletteSize > tableSize) {
            return false;
        }
        for (unsigned i = 0; i < paletteSize; ++i) {
            if (!ReadExactly(file, palette[i], h.paletteEntrySize)) {
                return false;
            }
        }
    }

    // Pixel rows: where the file header says they are, else right after the palette.
    const long paletteEnd = std::ftell(file);
    if (paletteEnd < 0 || (h.dataOffset != 0 && h.dataOffset < paletteEnd)) {
        return false;
    }
    const std::int64_t dataStart = h.dataOffset != 0 ? h.dataOffset : paletteEnd;
    const std::int64_t rowLength = ((std::int64_t{width} * bits + 31) / 32) * 4;
    const std::int64_t dataSize = rowLength * rows;
    if (dataStart + dataSize > fileSize || std::fseek(file, dataStart, SEEK_SET) != 0) {
        return false;
    }
    std::unique_ptr<std::uint8_t[]> data;
    if (!Allocate(data, dataSize) ||
        !ReadExactly(file, data.get(), static_cast<std::size_t>(dataSize))) {
        return false;
    }

    Decoded out;
    const bool ok = bits <= 8 ? ExpandPalette(data.get(), rowLength, width, rows, bits, palette,
                                              paletteSize, out)
                              : PackDirect(std::move(data), rowLength, width, rows, bits / 8, out);
    if (!ok) {
        return false;
    }
    image.Assign(out.bytesPerPixel, width, rows, std::move(out.pixels), out.order);
    if (topDown) {
        image.ReverseRows();
    }
    return true;
}

} // namespace

bool Image::ReadBmp(const char* fileName) {
    FileHandle file = OpenForReading(fileName);
    return file && DecodeBmp(file.get(), *this);
}

bool Image::ReadBmpFromMemory(const void* data, std::size_t length) {
    if (data == nullptr || length == 0) {
        return false;
    }
    FileHandle file(fmemopen(const_cast<void*>(data), length, "rb"));
    return file && DecodeBmp(file.get(), *this);
}
