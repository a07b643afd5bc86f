// Every picture of the shared test corpus: read or refused without a crash,
// and, for the pictures the readers take, the same pixels as ImageMagick once
// each reader's row order and channel order are undone.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "image/BgraPicture.h"
#include "image/Image.h"
#include "image/PictureKind.h"
#include "image/TgaHeader.h"
#include "tests/image/ImageFixtures.h"

namespace {

enum class Expect {
    Match,  // read, and equal to ImageMagick's pixels
    SameAs, // read, and equal to our reading of `sibling` (ImageMagick cannot read it)
    Refuse, // outside the supported formats, or damaged beyond use
    Any,    // unusual but arguably valid: either way, without a crash
};

struct Rule {
    const char* prefix; // path inside the corpus; first matching rule wins
    Expect expect;
    const char* sibling = nullptr;
};

// Files whose damage lies in header fields the reader does not use are read:
// bad pixel density, a wrong image-size field, a wrong file-size field.
const Rule kRules[] = {
    {"bmp/b/baddens", Expect::Match},
    {"bmp/b/badbitssize.bmp", Expect::Match},
    {"bmp/b/badfilesize.bmp", Expect::SameAs, "bmp/g/pal1.bmp"},
    {"bmp/b/", Expect::Refuse},
    {"bmp/extra/bad/", Expect::Refuse},
    {"bmp/g/pal4rle.bmp", Expect::Refuse},
    {"bmp/g/pal8rle.bmp", Expect::Refuse},
    {"bmp/g/rgb16", Expect::Refuse},
    {"bmp/g/rgb32bf", Expect::Refuse},
    {"bmp/g/", Expect::Match},
    {"bmp/extra/good/image-rs_V", Expect::Refuse}, // BITFIELDS
    {"bmp/extra/good/", Expect::Match},
    {"bmp/q/pal8os2v2-16.bmp", Expect::Refuse},
    {"bmp/q/pal8os2", Expect::SameAs, "bmp/g/pal8.bmp"},
    {"bmp/q/pal8offs.bmp", Expect::Match},
    {"bmp/q/pal1p1.bmp", Expect::Match},
    {"bmp/q/rgb24prof", Expect::Match},
    {"bmp/q/rgb24lprof.bmp", Expect::Match},
    {"bmp/q/rgb24largepal.bmp", Expect::Match},
    {"bmp/q/rgb32fakealpha.bmp", Expect::Match},
    {"bmp/q/pal8oversizepal.bmp", Expect::Refuse},
    {"bmp/q/", Expect::Any},
    {"tga/bad/", Expect::Refuse},
    {"tga/image-rs/b5-unused-cmap.tga", Expect::SameAs, "tga/image-rs/b5-noattrib.tga"},
    {"tga/image-rs/b5-cmap.tga", Expect::Refuse},
    {"tga/image-rs/cmap_offset.tga", Expect::Refuse},
    {"tga/image-rs/", Expect::Match},
    {"tga/truevision/ctc16.tga", Expect::Refuse}, // RLE 16-bit
    {"tga/truevision/ctc", Expect::Match},
    {"tga/truevision/utc", Expect::Match},
    {"tga/truevision/", Expect::Refuse}, // grey and colour-mapped
    {"tga/pillow/200x32_rgb", Expect::Match},
    {"tga/pillow/rgb", Expect::Match},
    {"tga/pillow/tga_id_field.tga", Expect::Match},
    {"tga/pillow/", Expect::Refuse},
    {"tga/ftrvxmtrx/rgb24_top_left_colormap.tga", Expect::Refuse},
    {"tga/ftrvxmtrx/rgb32_top_left_rle_colormap.tga", Expect::Refuse},
    {"tga/ftrvxmtrx/rgb", Expect::Match},
    {"tga/ftrvxmtrx/", Expect::Refuse},
    {"tga/dxsdk/", Expect::Match},
    // libjpeg decodes the damaged files of warn/ with a warning; so do we.
    {"jpeg/good/", Expect::Match},
    {"jpeg/warn/", Expect::Match},
    {"jpeg/bad/", Expect::Refuse},
    {"jpeg/unsupported/", Expect::Refuse},
};

const std::string kCorpus = ORVANTA_CORPUS_DIR;

const Rule& RuleFor(const std::string& relative) {
    for (const Rule& rule : kRules) {
        if (relative.starts_with(rule.prefix)) {
            return rule;
        }
    }
    static const Rule any{"", Expect::Any};
    return any;
}

std::vector<std::string> CorpusPictures() {
    std::vector<std::string> files;
    for (const char* folder : {"bmp", "tga", "jpeg"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(kCorpus + "/" + folder)) {
            const std::string relative =
                std::filesystem::relative(entry.path(), kCorpus).generic_string();
            if (entry.is_regular_file() && PictureKindOf(relative.c_str()) != PictureKind::None) {
                files.push_back(relative);
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// ImageMagick's pixels of every picture expected to match, decoded once: one
// process for the TGA files (their origin applied) and one for the others.
const RgbaPicture* Reference(const std::string& relative) {
    static const std::map<std::string, RgbaPicture> references = [] {
        std::map<std::string, RgbaPicture> all;
        for (const bool tga : {false, true}) {
            std::vector<std::string> names;
            std::vector<std::string> paths;
            for (const std::string& file : CorpusPictures()) {
                if (RuleFor(file).expect == Expect::Match &&
                    (PictureKindOf(file.c_str()) == PictureKind::Tga) == tga) {
                    names.push_back(file);
                    paths.push_back(kCorpus + "/" + file);
                }
            }
            std::vector<RgbaPicture> decoded;
            if (ReferenceDecodeAll(paths, tga, decoded)) {
                for (std::size_t i = 0; i < names.size(); ++i) {
                    all[names[i]] = std::move(decoded[i]);
                }
            }
        }
        return all;
    }();
    const auto found = references.find(relative);
    return found != references.end() ? &found->second : nullptr;
}

// Our Image's pixel (x, y), y = 0 the top row, as R, G, B, A; the row order
// and channel order each reader leaves are undone here from their rules.
struct ImageView {
    const Image& image;
    PictureKind kind;
    TgaHeader tga;

    std::array<int, 4> Pixel(int x, int y) const {
        const int w = image.Width();
        const int h = image.Height();
        int row = h - 1 - y; // BMP and JPEG: row 0 is the bottom
        if (kind == PictureKind::Tga) {
            // Reverse file order: the file's first row is the last in memory.
            row = tga.TopToBottom() ? h - 1 - y : y;
            if (tga.RightToLeft()) {
                x = w - 1 - x;
            }
        }
        const int bpp = image.BytesPerPixel();
        const std::uint8_t* p = image.Pixels() + image.RowBytes() * row + bpp * x;
        if (bpp == 1) {
            return {p[0], p[0], p[0], 255};
        }
        const bool rgb = image.Order() == ChannelOrder::Rgb;
        const bool alpha = bpp == 4 && kind == PictureKind::Tga;
        return {p[rgb ? 0 : 2], p[1], p[rgb ? 2 : 0], alpha ? p[3] : 255};
    }
};

// 16-bit TGA pixels are compared in their five bits per channel: ImageMagick
// widens them to eight bits by repeating the high bits, the reader by shifting.
int FiveBits(int eightBit) {
    return (eightBit * 31 + 127) / 255;
}

class CorpusPicture : public testing::TestWithParam<std::string> {};

TEST_P(CorpusPicture, ReadOrRefusedAsExpected) {
    const std::string& relative = GetParam();
    const std::string path = kCorpus + "/" + relative;
    const Rule& rule = RuleFor(relative);
    const PictureKind kind = PictureKindOf(relative.c_str());
    Image image;
    const bool read = image.TryLoad(path.c_str());
    BgraPicture picture;
    const bool decoded = DecodePictureFile(path.c_str(), picture);

    switch (rule.expect) {
    case Expect::Refuse:
        EXPECT_FALSE(read);
        EXPECT_FALSE(decoded);
        return;
    case Expect::Any:
        return;
    case Expect::SameAs: {
        ASSERT_TRUE(read);
        ASSERT_TRUE(decoded);
        BgraPicture sibling;
        ASSERT_TRUE(DecodePictureFile((kCorpus + "/" + rule.sibling).c_str(), sibling));
        ASSERT_EQ(picture.width, sibling.width);
        ASSERT_EQ(picture.height, sibling.height);
        EXPECT_EQ(0, std::memcmp(picture.pixels.get(), sibling.pixels.get(),
                                 static_cast<std::size_t>(picture.width) * picture.height * 4));
        return;
    }
    case Expect::Match:
        break;
    }

    ASSERT_TRUE(read);
    ASSERT_TRUE(decoded);
    const RgbaPicture* reference = Reference(relative);
    ASSERT_NE(reference, nullptr) << "ImageMagick cannot read " << relative;
    const RgbaPicture& ref = *reference;
    ASSERT_EQ(image.Width(), ref.width);
    ASSERT_EQ(image.Height(), ref.height);
    TgaHeader header;
    if (kind == PictureKind::Tga) {
        ASSERT_TRUE(ReadTgaHeader(path.c_str(), header));
    }
    const bool fiveBit = kind == PictureKind::Tga && header.depth == 16;
    // Four-component JPEG pictures are CMYK: compared only as texture colours,
    // where ImageMagick's conversion rounds differently by up to one unit.
    const bool cmyk = kind == PictureKind::Jpeg && image.BytesPerPixel() == 4;
    const int tolerance = cmyk ? 1 : 0;
    const ImageView view{image, kind, header};
    int mismatches = 0;
    for (int y = 0; y < ref.height && mismatches < 5; ++y) {
        for (int x = 0; x < ref.width && mismatches < 5; ++x) {
            const std::uint8_t* r = &ref.rgba[(static_cast<std::size_t>(y) * ref.width + x) * 4];
            const std::uint8_t* t =
                &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            std::array<int, 4> texel = {t[2], t[1], t[0], t[3]};
            std::array<int, 4> expected = {r[0], r[1], r[2], picture.hasAlpha ? r[3] : 255};
            std::array<int, 4> ours = cmyk ? texel : view.Pixel(x, y);
            if (fiveBit) {
                for (int c = 0; c < 3; ++c) {
                    expected[c] = FiveBits(expected[c]);
                    ours[c] >>= 3;
                    texel[c] >>= 3;
                }
                expected[3] = ours[3] = texel[3] = 255;
            }
            const auto differs = [&](const std::array<int, 4>& a) {
                for (int c = 0; c < 4; ++c) {
                    if (std::abs(a[c] - expected[c]) > tolerance) {
                        return true;
                    }
                }
                return false;
            };
            if (differs(ours) || differs(texel)) {
                ++mismatches;
                ADD_FAILURE() << relative << " pixel (" << x << ", " << y << "): reference "
                              << expected[0] << "," << expected[1] << "," << expected[2] << ","
                              << expected[3] << " image " << ours[0] << "," << ours[1] << ","
                              << ours[2] << "," << ours[3] << " texture " << texel[0] << ","
                              << texel[1] << "," << texel[2] << "," << texel[3];
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusPicture, testing::ValuesIn(CorpusPictures()), TestName);

} // namespace
