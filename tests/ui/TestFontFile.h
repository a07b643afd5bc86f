#pragma once

// A font picture written by the tests themselves: 256 x 256, 24-bit BMP,
// 16 x 16 cells. Every cell except the two space cells (0 and 128) holds an
// opaque block; frame-piece cells hold bars that reach the cell edges so the
// border joins. Deleted with the object.

#include <string>

class TestFontFile {
  public:
    TestFontFile();
    ~TestFontFile();
    TestFontFile(const TestFontFile&) = delete;
    TestFontFile& operator=(const TestFontFile&) = delete;

    const std::string& Path() const { return path_; }
    bool Ok() const { return ok_; }

    // Pixel rows and columns (within a 16 x 16 cell) the block of an ordinary
    // glyph covers: [kBlockFirst, kBlockLast].
    static constexpr int kBlockFirst = 3;
    static constexpr int kBlockLast = 12;

  private:
    std::string path_;
    bool ok_ = false;
};
