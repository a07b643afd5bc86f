#include "tests/ui/TestFontFile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int kSize = 256;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Is pixel (px, py) of cell `cell` white? py = 0 is the cell's top row.
bool Lit(int cell, int px, int py) {
    if (cell == 0 || cell == 128) {
        return false;
    }
    const auto inBlock = [](int v) {
        return v >= TestFontFile::kBlockFirst && v <= TestFontFile::kBlockLast;
    };
    // Frame pieces: bars through the middle (pixels 7 and 8) reaching the edges
    // where the piece joins its neighbours.
    if (cell >= 114 && cell <= 122) {
        const bool horizontalBar = py == 7 || py == 8;
        const bool verticalBar = px == 7 || px == 8;
        switch (cell - 114) {
        case 0: // top-left corner: right and down
            return (horizontalBar && px >= 7) || (verticalBar && py >= 7);
        case 1: // top edge
        case 7: // bottom edge
            return horizontalBar;
        case 2: // top-right: left and down
            return (horizontalBar && px <= 8) || (verticalBar && py >= 7);
        case 3: // left edge
        case 5: // right edge
            return verticalBar;
        case 6: // bottom-left: right and up
            return (horizontalBar && px >= 7) || (verticalBar && py <= 8);
        case 8: // bottom-right: left and up
            return (horizontalBar && px <= 8) || (verticalBar && py <= 8);
        default:
            return false;
        }
    }
    return inBlock(px) && inBlock(py);
}

} // namespace

TestFontFile::TestFontFile() {
    path_ = (std::filesystem::temp_directory_path() /
             ("orvanta_ui_font_" + std::to_string(getpid()) + ".bmp"))
                .string();
    std::vector<std::uint8_t> file;
    const std::uint32_t pixelBytes = kSize * kSize * 3;
    file.push_back('B');
    file.push_back('M');
    Put32(file, 54 + pixelBytes);
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, kSize);
    Put32(file, kSize); // bottom-up rows
    Put16(file, 1);
    Put16(file, 24);
    Put32(file, 0);
    Put32(file, pixelBytes);
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, 0);
    Put32(file, 0);
    for (int row = kSize - 1; row >= 0; --row) {
        for (int x = 0; x < kSize; ++x) {
            const int cell = (row / 16) * 16 + x / 16;
            const std::uint8_t v = Lit(cell, x % 16, row % 16) ? 255 : 0;
            file.insert(file.end(), {v, v, v});
        }
    }
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (f == nullptr) {
        return;
    }
    ok_ = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    ok_ = std::fclose(f) == 0 && ok_;
}

TestFontFile::~TestFontFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}
