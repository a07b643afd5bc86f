// Which soundfont the synthesizer takes, in folders built by the test.

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/audio/SoundFontSearch.h"
#include "tests/sound/SoundTestFiles.h"

namespace {

enum class Entry { SoundFont, NotASoundFont, CutShort, Folder, LinkToSoundFont, DanglingLink };

struct FolderEntry {
    const char* name;
    Entry kind;
};

// name becomes part of the generated test's name, so only letters, digits and underscores will do,
// and no two cases may share one.
struct SearchCase {
    const char* name;
    std::vector<std::vector<FolderEntry>> folders; // searched in this order
    int expectedFolder;                            // -1: nothing found
    const char* expectedName;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<std::uint8_t> kSoundFontStart = {'R', 'I', 'F', 'F', 4,   0,
                                                   0,   0,   's', 'f', 'b', 'k'};

// elsewhere lies outside the searched folders. A link's target goes there, so the search can reach
// it only through the link; in the same folder the target would be a candidate of its own.
void Make(const TempFolder& elsewhere, const std::string& folder, const FolderEntry& e) {
    const std::string path = folder + "/" + e.name;
    switch (e.kind) {
    case Entry::SoundFont:
        WriteBytes(path, MakeEmptySoundFont());
        break;
    case Entry::NotASoundFont:
        // A wave file opens with RIFF just as a soundfont does, so those four bytes cannot be what
        // tells them apart.
        WriteBytes(path, MakeTestBoom());
        break;
    case Entry::CutShort: {
        std::vector<std::uint8_t> cut = MakeEmptySoundFont();
        // Only the tail goes, so the file still starts like a usable soundfont and has to be
        // refused for what follows.
        cut.resize(cut.size() - 12); // the pdta list is missing
        WriteBytes(path, cut);
        break;
    }
    case Entry::Folder:
        std::filesystem::create_directory(path);
        break;
    case Entry::LinkToSoundFont: {
        const std::string target = elsewhere.File(std::string("real-") + e.name);
        WriteBytes(target, MakeEmptySoundFont());
        std::filesystem::create_symlink(target, path);
        break;
    }
    case Entry::DanglingLink:
        // Creating a link does not need its target to exist, and nothing here creates gone.sf2.
        std::filesystem::create_symlink(elsewhere.File("gone.sf2"), path);
        break;
    }
}

class SoundFontSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(SoundFontSearch, TakesTheFirstUsableInPreferenceOrder) {
    const SearchCase& c = GetParam();
    TempFolder root;
    TempFolder elsewhere;
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < c.folders.size(); ++i) {
        folders.push_back(root.File("f" + std::to_string(i)));
        std::filesystem::create_directory(folders.back());
        for (const FolderEntry& e : c.folders[i]) {
            Make(elsewhere, folders.back(), e);
        }
    }
    // Added after the loop so that it is never created: every case also checks that a folder that
    // does not exist is passed over. At the front, no match in an earlier folder can hide it.
    folders.insert(folders.begin(), root.File("no-such-folder"));

    // The missing folder shifts the list by one: expectedFolder 1 picks folders[2], the folder f1.
    // With -1 the expected result is the empty string.
    const std::string expected =
        c.expectedFolder < 0
            ? std::string()
            : folders[static_cast<std::size_t>(c.expectedFolder) + 1] + "/" + c.expectedName;
    EXPECT_EQ(FindSoundFont(folders), expected);
}

using E = Entry;

// Within a folder the order is FluidR3_GM.sf2, default-GM.sf2, then the other .sf2 files by name.
// a.txt loses to b.sf2 although its contents are a soundfont, so the extension counts too. An
// earlier folder beats a better name: y.sf2 in folder 1 wins over FluidR3_GM.sf2 in folder 2.
INSTANTIATE_TEST_SUITE_P(
    Folders, SoundFontSearch,
    testing::Values(
        SearchCase{"FluidR3First",
                   {{{"a.sf2", E::SoundFont},
                     {"default-GM.sf2", E::SoundFont},
                     {"FluidR3_GM.sf2", E::SoundFont}}},
                   0,
                   "FluidR3_GM.sf2"},
        SearchCase{"ThenTheDefaultGmLink",
                   {{{"a.sf2", E::SoundFont}, {"default-GM.sf2", E::LinkToSoundFont}}},
                   0,
                   "default-GM.sf2"},
        SearchCase{"ThenOthersInNameOrder",
                   {{{"c.sf2", E::SoundFont}, {"b.sf2", E::SoundFont}, {"a.txt", E::SoundFont}}},
                   0,
                   "b.sf2"},
        SearchCase{"UpperCaseExtension", {{{"GM.SF2", E::SoundFont}}}, 0, "GM.SF2"},
        SearchCase{"AFileThatIsNoSoundFontIsPassedOver",
                   {{{"FluidR3_GM.sf2", E::NotASoundFont}, {"z.sf2", E::SoundFont}}},
                   0,
                   "z.sf2"},
        SearchCase{"ASoundFontCutShortIsPassedOver",
                   {{{"FluidR3_GM.sf2", E::CutShort}, {"w.sf2", E::SoundFont}}},
                   0,
                   "w.sf2"},
        SearchCase{"ADanglingLinkIsPassedOver",
                   {{{"default-GM.sf2", E::DanglingLink}, {"x.sf2", E::SoundFont}}},
                   0,
                   "x.sf2"},
        SearchCase{"AFolderNamedLikeASoundFontIsPassedOver",
                   {{{"d.sf2", E::Folder}, {"e.sf2", E::SoundFont}}},
                   0,
                   "e.sf2"},
        SearchCase{"FoldersInOrder",
                   {{}, {{"y.sf2", E::SoundFont}}, {{"FluidR3_GM.sf2", E::SoundFont}}},
                   1,
                   "y.sf2"},
        SearchCase{"NothingUsable",
                   {{{"FluidR3_GM.sf2", E::NotASoundFont}, {"d.sf2", E::Folder}}, {}},
                   -1,
                   ""}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(SoundFontSearch, NoFoldersNoSoundFont) {
    EXPECT_EQ(FindSoundFont({}), "");
}

// The install script brings in Debian's fluid-soundfont-gm; the program then
// finds it at its Debian path.
TEST(SoundFontSearch, FindsDebiansGeneralMidiSoundFont) {
    // This reads the machine's own folders, so it fails where the package is not installed or
    // where a folder earlier in the default list holds a usable soundfont.
    EXPECT_EQ(FindSoundFont(DefaultSoundFontFolders()), "/usr/share/sounds/sf2/FluidR3_GM.sf2");
}

} // namespace
