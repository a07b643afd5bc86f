// Every reader opens data files by one rule: the path as given, else each
// component matched without regard to case.

#include <gtest/gtest.h>

#include <filesystem>

#include "image/FileName.h"
#include "image/Image.h"
#include "tests/image/ImageFixtures.h"

namespace {

TEST(ResolveFileName, MatchesEachComponentWithoutRegardToCase) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("Orvanta"));
    const std::string stored = dir.Write("Orvanta/EarthBump.jpg", Bytes(4, 1));
    struct Case {
        std::string asked;
        std::string opened;
    };
    const Case cases[] = {
        {stored, stored},
        {dir.File("orvanta/earthbump.jpg"), stored},
        {dir.File("ORVANTA/EARTHBUMP.JPG"), stored},
        // Nothing matches: the path stays as asked, so the failure names it.
        {dir.File("orvanta/earthbump.bmp"), dir.File("orvanta/earthbump.bmp")},
        {dir.File("other/earthbump.jpg"), dir.File("other/earthbump.jpg")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveFileName(c.asked.c_str()), c.opened) << c.asked;
    }
}

// A lower-case name of a height map loads as the picture itself does.
TEST(ResolveFileName, ReadersOpenByTheRule) {
    TempDir dir;
    dir.Write("EarthBump.jpg", JpegFile(8, 8, 3, Bytes(192, 90)));
    Image image;
    EXPECT_TRUE(image.TryLoad(dir.File("earthbump.jpg").c_str()));
    EXPECT_EQ(image.Width(), 8);
}

} // namespace
