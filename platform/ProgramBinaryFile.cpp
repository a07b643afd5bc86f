/*
 * Stores a linked program as a fixed header, the driver text, the two sources and the binary, back
 * to back. The reader checks the header and each length before it reads what they describe, then
 * the end of the file and the checksum. The writer fills the same header and hands all parts to a
 * PendingFile, which is committed only after a complete write.
 */
#include "platform/ProgramBinaryFile.h"

#include <unistd.h>

#include <array>
#include <fstream>

#include "files/PendingFile.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<char, 8> kMagic = {'O', 'R', 'V', 'P', 'R', 'O', 'G', '1'};
// Far beyond any program of this scene; a length above it marks a damaged file.
constexpr std::uint64_t kMaxTextBytes = 1u << 20;
constexpr std::uint64_t kMaxBinaryBytes = 64u << 20;

// What precedes the texts and the binary; the lengths say how much follows.
struct Header {
    // The header is read and written as raw memory, so the order and widths of its fields are the
    // file format.
    std::array<char, 8> magic{};
    std::uint32_t driverBytes = 0;
    std::uint32_t vertexBytes = 0;
    std::uint32_t fragmentBytes = 0;
    std::uint32_t format = 0;
    std::uint64_t binaryBytes = 0;
    std::uint64_t checksum = 0; // of the format and the binary
};

// 64-bit FNV-1a, continued from `hash`.
std::uint64_t Fnv1a(const void* data, std::size_t size,
                    std::uint64_t hash = 0xcbf29ce484222325ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

std::uint64_t Checksum(const ProgramBinaryFile& file) {
    // The format is hashed first and its result seeds the hash of the binary, so the sum depends
    // on both.
    return Fnv1a(file.binary.data(), file.binary.size(), Fnv1a(&file.format, sizeof file.format));
}

bool ReadText(std::ifstream& in, std::uint32_t size, std::string& text) {
    // Checked before resizing, so a damaged length cannot ask for up to 4 GiB.
    if (size > kMaxTextBytes) {
        return false;
    }
    text.resize(size);
    return static_cast<bool>(in.read(text.data(), size));
}

} // namespace

bool ReadProgramBinaryFile(const fs::path& path, ProgramBinaryFile& file) {
    std::ifstream in(path, std::ios::binary);
    Header header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != kMagic ||
        header.binaryBytes == 0 || header.binaryBytes > kMaxBinaryBytes ||
        !ReadText(in, header.driverBytes, file.driver) ||
        !ReadText(in, header.vertexBytes, file.vertexSource) ||
        !ReadText(in, header.fragmentBytes, file.fragmentSource)) {
        return false;
    }
    // Checksum reads the format and the binary from the file object, so both are filled first.
    // When the result is false, that object may be partly overwritten.
    file.format = header.format;
    file.binary.resize(header.binaryBytes);
    return in.read(file.binary.data(), static_cast<std::streamsize>(file.binary.size())) &&
           in.peek() == std::ifstream::traits_type::eof() && Checksum(file) == header.checksum;
}

bool WriteProgramBinaryFile(const fs::path& path, const ProgramBinaryFile& file) {
    Header header;
    header.magic = kMagic;
    header.driverBytes = static_cast<std::uint32_t>(file.driver.size());
    header.vertexBytes = static_cast<std::uint32_t>(file.vertexSource.size());
    header.fragmentBytes = static_cast<std::uint32_t>(file.fragmentSource.size());
    header.format = file.format;
    header.binaryBytes = file.binary.size();
    header.checksum = Checksum(file);

    // Unique per process, so two programs starting together never share one.
    fs::path temporary = path;
    // Keeps the temporary beside its target: a.bin in process 42 uses a.bin.tmp42.
    temporary += ".tmp" + std::to_string(::getpid());
    PendingFile out(path, temporary);
    const bool written =
        out.Write({BytesOf(&header, sizeof header), file.driver, file.vertexSource,
                   file.fragmentSource, BytesOf(file.binary.data(), file.binary.size())})
            .empty();
    return written && out.Commit().empty();
}
