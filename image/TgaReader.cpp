// Truevision TGA: uncompressed true colour of 16, 24 or 32 bits and
// run-length-encoded true colour of 24 or 32 bits. The origin bits are not
// applied: rows end up in reverse file order.

#include <new>

#include "image/FileHandle.h"
#include "image/Image.h"
#include "image/ImageLimits.h"
#include "image/TgaHeader.h"

namespace {

constexpr std::uint8_t kTrueColor = 2;
constexpr std::uint8_t kTrueColorRle = 10;

// Run-length packets: a count byte, then one pixel (run) or up to 128 (raw).
bool DecodeRle(const std::uint8_t* in, std::size_t inSize, int b, std::int64_t pixelCount,
               std::uint8_t* out) {
    std::size_t at = 0;
    std::int64_t written = 0;
    const auto put = [&](const std::uint8_t* p) {
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        if (b == 4) {
            out[3] = p[3];
        }
        out += b;
        ++written;
    };
    while (written < pixelCount) {
        if (at >= inSize) {
            return false;
        }
        const unsigned c = in[at++];
        if (c < 128) {
            // Pixels past the image's end are not written: the packet is cut.
            for (unsigned i = 0; i <= c && written < pixelCount; ++i) {
                if (inSize - at < static_cast<std::size_t>(b)) {
                    return false;
                }
                put(in + at);
                at += static_cast<std::size_t>(b);
            }
        } else {
            if (inSize - at < static_cast<std::size_t>(b)) {
                return false;
            }
            for (unsigned i = 0; i < c - 127 && written < pixelCount; ++i) {
                put(in + at);
            }
            at += static_cast<std::size_t>(b);
        }
    }
    return true;
}

void Decode16(const std::uint8_t* in, std::int64_t pixelCount, std::uint8_t* out) {
    for (std::int64_t i = 0; i < pixelCount; ++i, in += 2, out += 3) {
        const unsigned v = ReadLe16(in);
        out[0] = static_cast<std::uint8_t>((v >> 7) & 0xF8);
        out[1] = static_cast<std::uint8_t>((v >> 2) & 0xF8);
        out[2] = static_cast<std::uint8_t>((v & 0x1F) << 3);
    }
}

} // namespace

bool ReadTgaHeader(std::FILE* file, TgaHeader& h) {
    std::uint8_t raw[18];
    if (!ReadExactly(file, raw, sizeof raw)) {
        return false;
    }
    h.idLength = raw[0];
    h.colorMapType = raw[1];
    h.imageType = raw[2];
    h.colorMapLength = ReadLe16(raw + 5);
    h.colorMapEntryBits = raw[7];
    h.width = ReadLe16(raw + 12);
    h.height = ReadLe16(raw + 14);
    h.depth = raw[16];
    h.descriptor = raw[17];
    return true;
}

bool ReadTgaHeader(const char* fileName, TgaHeader& header) {
    FileHandle file = OpenForReading(fileName);
    return file && ReadTgaHeader(file.get(), header);
}

namespace {

bool DecodeTga(std::FILE* f, Image& image) {
    const std::int64_t fileSize = RemainingBytes(f);
    TgaHeader h;
    if (fileSize < 0 || !ReadTgaHeader(f, h)) {
        return false;
    }
    // Only true-colour pictures hold what this reader writes; grey and
    // colour-mapped data read as true colour would be garbage.
    const bool rle = h.imageType == kTrueColorRle;
    if (!rle && h.imageType != kTrueColor) {
        return false;
    }
    if (rle ? (h.depth != 24 && h.depth != 32)
            : (h.depth != 16 && h.depth != 24 && h.depth != 32)) {
        return false;
    }
    if (h.colorMapType > 1 || !ImageSizeAllowed(h.width, h.height)) {
        return false;
    }
    // The ID field, then a colour map a true-colour file may still carry.
    const std::int64_t mapBytes =
        h.colorMapType == 1 ? std::int64_t{h.colorMapLength} * ((h.colorMapEntryBits + 7) / 8) : 0;
    const std::int64_t dataStart = 18 + h.idLength + mapBytes;
    if (dataStart > fileSize || std::fseek(f, static_cast<long>(dataStart), SEEK_SET) != 0) {
        return false;
    }
    const std::int64_t available = fileSize - dataStart;
    const std::int64_t pixelCount = std::int64_t{h.width} * h.height;
    const int b = h.depth / 8;
    // Raw data must be all there; RLE packets carry at most 128 pixels each.
    const std::int64_t needed = rle ? pixelCount * (1 + b) : pixelCount * b;
    if (rle ? (available / (1 + b)) * 128 < pixelCount : available < needed) {
        return false;
    }
    const std::size_t inSize = static_cast<std::size_t>(needed < available ? needed : available);
    const int outBytes = b == 2 ? 3 : b;
    std::unique_ptr<std::uint8_t[]> out(
        new (std::nothrow) std::uint8_t[static_cast<std::size_t>(pixelCount * outBytes)]);
    if (!out) {
        return false;
    }
    ChannelOrder order = ChannelOrder::Rgb;
    if (!rle && b != 2) {
        // Stored as blue, green, red (alpha): read straight into place.
        if (!ReadExactly(f, out.get(), inSize)) {
            return false;
        }
        order = ChannelOrder::Bgr;
    } else {
        std::unique_ptr<std::uint8_t[]> in(new (std::nothrow) std::uint8_t[inSize]);
        if (!in || !ReadExactly(f, in.get(), inSize)) {
            return false;
        }
        if (b == 2) {
            Decode16(in.get(), pixelCount, out.get());
        } else if (!DecodeRle(in.get(), inSize, b, pixelCount, out.get())) {
            return false;
        }
    }
    image.Assign(outBytes, h.width, h.height, std::move(out), order);
    image.ReverseRows();
    return true;
}

} // namespace

bool Image::ReadTga(const char* fileName) {
    FileHandle file = OpenForReading(fileName);
    if (!file) {
        return false;
    }
    Clear();
    return DecodeTga(file.get(), *this);
}

bool Image::ReadTgaFromMemory(const void* data, std::size_t length) {
    Clear();
    if (data == nullptr || length == 0) {
        return false;
    }
    FileHandle file(fmemopen(const_cast<void*>(data), length, "rb"));
    return file && DecodeTga(file.get(), *this);
}
