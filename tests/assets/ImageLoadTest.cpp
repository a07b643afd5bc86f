/*
 * Checks that LoadImage and Image::TryLoad agree on which files can be read, and that only
 * LoadImage reports a failure. Each case writes the same BMP bytes under a chosen name, or writes
 * nothing, and captures the message boxes of both calls.
 */
#include <gtest/gtest.h>

#include "assets/AssetMessages.h"
#include "image/Image.h"
#include "tests/assets/AssetsTestSupport.h"

namespace {

struct LoadCase {
    const char* name;
    const char* fileName;
    bool write;
    bool loads;
};

class ImageLoad : public testing::TestWithParam<LoadCase> {};

// LoadImage reads like TryLoad; only a failure shows the box, naming the file.
TEST_P(ImageLoad, FailureNamesTheFile) {
    const LoadCase& c = GetParam();
    TempDir dir;
    BmpSpec s;
    s.width = 4;
    // One row of four 3-byte pixels, which needs no padding.
    s.rows = Bytes(12, 3);
    const std::string path = c.write ? dir.Write(c.fileName, BmpFile(s)) : dir.File(c.fileName);
    MessageCapture messages;
    Image image;
    EXPECT_EQ(LoadImage(image, path.c_str()), c.loads);
    Image silent;
    EXPECT_EQ(silent.TryLoad(path.c_str()), c.loads);
    if (c.loads) {
        EXPECT_TRUE(messages.Messages().empty());
        EXPECT_EQ(image.Width(), 4);
        return;
    }
    // Both loads have run by now, so a single box also proves that TryLoad stayed silent.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, path);
    EXPECT_EQ(messages.Messages()[0].caption, kMissingFileCaptionUtf8);
    EXPECT_EQ(messages.Messages()[0].buttons, MessageButtons::Ok);
}

// The extension selects the reader, without regard to case. BMP bytes therefore load as "a.BMP"
// but fail as "a.tga".
INSTANTIATE_TEST_SUITE_P(Files, ImageLoad,
                         testing::Values(LoadCase{"Readable", "a.BMP", true, true},
                                         LoadCase{"Missing", "gone.jpg", false, false},
                                         LoadCase{"NoReaderForPng", "a.png", true, false},
                                         LoadCase{"NoExtension", "picture", true, false},
                                         LoadCase{"WrongContent", "a.tga", true, false}),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             return info.param.name;
                         });

} // namespace
