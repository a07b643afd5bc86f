#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace datagen {

// Appends little- or big-endian numbers and raw bytes to a growing buffer.
class ByteWriter {
  public:
    void U8(std::uint32_t v) { bytes_.push_back(std::uint8_t(v)); }
    void U16(std::uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F32(float f);
    void U16Be(std::uint32_t v) {
        U8(v >> 8);
        U8(v);
    }
    void U32Be(std::uint32_t v) {
        U16Be(v >> 16);
        U16Be(v & 0xFFFF);
    }
    void Text(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
    // The text followed by its terminating zero byte.
    void CString(std::string_view s) {
        Text(s);
        U8(0);
    }
    void Bytes(const std::vector<std::uint8_t>& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
    }

    // Overwrites four bytes at `offset` (for sizes known only at the end).
    void PatchU32(size_t offset, std::uint32_t v);
    void PatchU32Be(size_t offset, std::uint32_t v);

    size_t Size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& Data() { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace datagen
