/*
 * Checks the order in which candidate directories are searched for data, and how file names are
 * mapped into the directories chosen for data and output. DataSearchTree builds a scratch
 * installation for each layout case, Give fills its three places, and the search runs with the
 * working directory moved into the tree. The working directory and the chosen directories belong
 * to the whole process, so the tests that change them put them back.
 */
#include "files/DataDirectorySearch.h"
#include "files/FileLocations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A scratch tree laid out like an installation: prefix/bin holds the
// executable, prefix/share/orvanta the installed data; "work" is an unrelated
// working directory.
class DataSearchTree {
  public:
    DataSearchTree() {
        // mkdtemp writes the generated name over the X's, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/orvanta-files-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(Bin());
        fs::create_directories(Work());
    }
    ~DataSearchTree() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    DataSearchTree(const DataSearchTree&) = delete;
    DataSearchTree& operator=(const DataSearchTree&) = delete;

    fs::path Bin() const { return root_ / "prefix" / "bin"; }
    fs::path Installed() const { return root_ / "prefix" / "share" / "orvanta"; }
    fs::path Work() const { return root_ / "work"; }

  private:
    fs::path root_;
};

// Creates empty directories only, so the cases turn on presence, not content. create_directories
// also makes missing parents, which Installed() needs: the constructor makes bin and work but not
// share/orvanta.
void Give(const fs::path& dir, bool data, bool shaders) {
    if (data) {
        fs::create_directories(dir / "data");
    }
    if (shaders) {
        fs::create_directories(dir / "Shaders");
    }
}

enum class Found { BesideExecutable, Installed, WorkingDirectory, Nothing };

struct LayoutCase {
    const char* name;
    // data/, Shaders/ beside the executable, installed, in the working directory
    bool besideData, besideShaders, installedData, installedShaders, workData, workShaders;
    Found expected;
};

// A place counts only when it holds both directories. In the last row each place has just one
// half, and halves from different places must not be combined.
const LayoutCase kLayouts[] = {
    {"BuildTreeWinsOverAll", true, true, true, true, true, true, Found::BesideExecutable},
    {"InstalledBeforeWorkingDirectory", false, false, true, true, true, true, Found::Installed},
    {"HalfABuildTreeIsPassedOver", true, false, true, true, true, true, Found::Installed},
    {"WorkingDirectoryLast", false, true, true, false, true, true, Found::WorkingDirectory},
    {"NothingComplete", true, false, false, true, true, false, Found::Nothing},
};

TEST(DataDirectorySearch, OrderOfLayouts) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        DataSearchTree tree;
        Give(tree.Bin(), c.besideData, c.besideShaders);
        Give(tree.Installed(), c.installedData, c.installedShaders);
        Give(tree.Work(), c.workData, c.workShaders);

        const fs::path previous = fs::current_path();
        // The working directory is itself a candidate, so it is switched before the candidates are
        // built and restored before the tree is deleted.
        fs::current_path(tree.Work());
        const std::optional<fs::path> found =
            FindDataDirectory(DataDirectoryCandidates(tree.Bin()));
        fs::current_path(previous);

        switch (c.expected) {
        case Found::BesideExecutable:
            EXPECT_EQ(found, tree.Bin());
            break;
        case Found::Installed:
            EXPECT_EQ(found, tree.Installed());
            break;
        case Found::WorkingDirectory:
            EXPECT_EQ(found, tree.Work());
            break;
        case Found::Nothing:
            EXPECT_EQ(found, std::nullopt);
            break;
        }
    }
}

TEST(DataDirectorySearch, ExecutableDirectoryIsThisTestsOwn) {
    const fs::path dir = ExecutableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(dir.is_absolute());
    // Tied to the test binary's file name: renaming the executable makes this fail.
    EXPECT_TRUE(fs::exists(dir / "orvanta_tests_files"));
}

// Relative names land in the chosen directories, absolute names stay as they
// are (a name may pass two layers), and without a choice nothing changes.
TEST(FileLocations, NamesInsideTheChosenDirectories) {
    EXPECT_EQ(DataFilePath("data/font.bmp"), "data/font.bmp");
    EXPECT_EQ(OutputFilePath("avg_fps.txt"), "avg_fps.txt");

    SetDataDirectory("/opt/orvanta/share/orvanta");
    SetOutputDirectory("results");
    EXPECT_EQ(DataFilePath("data/font.bmp"), "/opt/orvanta/share/orvanta/data/font.bmp");
    EXPECT_EQ(DataFilePath(DataFilePath("Shaders/a.txt").c_str()),
              "/opt/orvanta/share/orvanta/Shaders/a.txt");
    EXPECT_EQ(DataFilePath("/tmp/x.bmp"), "/tmp/x.bmp");
    EXPECT_EQ(OutputFilePath("avg_fps.txt"), "results/avg_fps.txt");

    // A relative data directory comes back absolute, resolved against the working directory,
    // whereas the relative output directory above stays relative.
    SetDataDirectory("relative");
    EXPECT_EQ(DataFilePath("data/a.jpg"), (fs::current_path() / "relative/data/a.jpg").string());

    SetDataDirectory({});
    SetOutputDirectory({});
    EXPECT_EQ(DataFilePath("data/font.bmp"), "data/font.bmp");
}

} // namespace
