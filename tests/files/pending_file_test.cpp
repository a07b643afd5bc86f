// Files written whole or not at all: what a failure at each step leaves on
// disk and what it says.

#include "files/PendingFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PendingFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("orvanta-pending-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    static void Put(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

TEST_F(PendingFileTest, ReplacesTheTargetWholeAndLeavesNoTemporary) {
    const fs::path target = dir_ / "result.txt";
    Put(target, "old");
    PendingFile file(target);
    ASSERT_EQ(file.Write({"new ", BytesOf("\0x", 2)}), "");
    EXPECT_EQ(Read(target), "old"); // untouched until committed
    ASSERT_EQ(file.Commit(), "");
    EXPECT_EQ(Read(target), std::string("new \0x", 6));
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(PendingFileTest, FailureMidWriteKeepsTheOldFile) {
    const fs::path target = dir_ / "result.txt";
    Put(target, "old");
    // The temporary lands on a device that is always full.
    fs::create_symlink("/dev/full", dir_ / "result.txt.part");
    EXPECT_EQ(WriteWholeFile(target, std::string(100000, 'x')),
              "cannot write " + target.string() + ": No space left on device");
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(), 1u);

    // The rename fails: a folder with something in it holds the name.
    const fs::path folder = dir_ / "taken";
    fs::create_directories(folder / "inside");
    const std::string failure = WriteWholeFile(folder, "new");
    EXPECT_EQ(failure.rfind("cannot write " + folder.string() + ": ", 0), 0u) << failure;
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_EQ(Entries(), 2u);
}

TEST_F(PendingFileTest, UnwritableFolderGivesAClearMessage) {
    Put(dir_ / "plain", "x");
    fs::create_directories(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        fs::path target;
        const char* reason;
    };
    std::vector<Case> cases = {{dir_ / "missing" / "x", "No such file or directory"},
                               {dir_ / "plain" / "x", "Not a directory"}};
    if (::geteuid() != 0) { // root writes anywhere
        cases.push_back({dir_ / "locked" / "x", "Permission denied"});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(WriteWholeFile(c.target, "bytes"),
                  "cannot write " + c.target.string() + ": " + c.reason);
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(fs::is_empty(dir_ / "locked"));
}

TEST_F(PendingFileTest, OnlyItsOwnTemporaryIsRemoved) {
    const fs::path target = dir_ / "shot.bmp";
    {
        // Written but never committed: the temporary goes with the object.
        PendingFile file(target, dir_ / "shot.tmp");
        ASSERT_EQ(file.Write({"picture"}), "");
        EXPECT_TRUE(fs::exists(file.Temporary()));
    }
    EXPECT_EQ(Entries(), 0u);
    {
        // A file of that name it never wrote stays.
        Put(dir_ / "shot.tmp", "someone else's");
        PendingFile file(target, dir_ / "shot.tmp");
    }
    EXPECT_EQ(Read(dir_ / "shot.tmp"), "someone else's");
    fs::remove(dir_ / "shot.tmp");

    // CommitNew never replaces an existing file, and drops the temporary.
    Put(target, "first");
    PendingFile second(target);
    ASSERT_EQ(second.Write({"second"}), "");
    EXPECT_EQ(second.CommitNew(), "cannot write " + target.string() + ": File exists");
    EXPECT_EQ(Read(target), "first");
    EXPECT_EQ(Entries(), 1u);
}

} // namespace
