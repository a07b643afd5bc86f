// Loading the two shaders of the per-pixel code paths: messages, handles and
// device calls on success and on every failure.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/recording/RecordingDevice.h"
#include "platform/window/MessageBox.h"
#include "shell/Globals.h"
#include "solar/ShaderHandles.h"

namespace {

namespace fs = std::filesystem;

// Small but complete programs, so that a load with these texts can fail only where a test makes it
// fail.
constexpr const char* kVertexText = "vs.1.1\nm4x4 oPos, v0, c0\nmov oT0, v2\n";
constexpr const char* kPixelText = "ps.1.1\ntex t0\nmul r0, t0, v0\n";

// One of the two handle kinds, so every case runs for both.
struct Kind {
    const char* name;
    const char* goodText;
    // Shown when the file was read but the assembler or the device refused it; missingCaption is
    // for a file that could not be read at all.
    const char* errorCaption;
    const char* missingCaption;
    DeviceCall create;
    DeviceCall destroy;
    FailPoint failCreate;
};

// The captions are compared as whole strings, so a change to the program's wording has to be made
// here too.
const Kind kKinds[] = {
    {"vertex", kVertexText, "Chyba pri nacitavani vertex shader",
     "Nenajdeny subor pre vertex shader", DeviceCall::CreateVertexShader,
     DeviceCall::DeleteVertexShader, FailPoint::CreateVertexShader},
    {"pixel", kPixelText, "Chyba pri nacitavani pixel shader", "Nenajdeny subor pre pixel shader",
     DeviceCall::CreatePixelShader, DeviceCall::DeletePixelShader, FailPoint::CreatePixelShader},
};

// A handle of either kind behind one interface.
class AnyHandle {
  public:
    // The kind is told by its create call and stays fixed for the object's life. Only the matching
    // member is ever loaded; the other stays empty.
    explicit AnyHandle(const Kind& kind) : vertex_(kind.create == DeviceCall::CreateVertexShader) {}
    bool Load(const std::string& file) {
        // Only vertex shaders take a declaration of the vertex layout, which is why the two
        // loaders differ in their arguments.
        return vertex_ ? vs_.LoadShader(file.c_str(), DotThreeDeclaration)
                       : ps_.LoadShader(file.c_str());
    }
    std::uint32_t Handle() const { return vertex_ ? vs_.Handle() : ps_.Handle(); }

  private:
    bool vertex_;
    VertexShaderHandle vs_;
    PixelShaderHandle ps_;
};

// Puts a recording device and a message hook in place of the real ones, so a test can read which
// calls and messages a load caused. Handles are locals of the tests and so are gone before
// TearDown, while the device they delete their shaders on is still the current one.
class ShaderHandles : public ::testing::Test {
  protected:
    void SetUp() override {
        SetCurrentDevice(&device_);
        // Answering Ok at once keeps a failing load from waiting for a user. The lambda holds
        // this, so TearDown has to remove the hook before the fixture goes away.
        SetMessageHook([this](const MessageRecord& record) {
            messages_.push_back(record);
            return MessageAnswer::Ok;
        });
        // The test's name and the random seed keep tests that run at the same time from sharing,
        // and deleting, one directory.
        dir_ = fs::temp_directory_path() /
               ("orvanta_shader_handles_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        SetMessageHook({});
        SetCurrentDevice(nullptr);
        // One test changes this global; the others expect it at 0.
        VertexProcessingUsage = 0;
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        // The unnamed stream closes at the end of this statement, so the text is completely on
        // disk before the path is returned. Binary mode keeps the newlines as given.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    RecordingDevice device_;
    std::vector<MessageRecord> messages_;
    fs::path dir_;
};

// Seven is also the length that VertexShaderGetsDeclarationAndUsage compares, so a longer or
// shorter declaration means changing both tests.
TEST_F(ShaderHandles, DeclarationDescribesBumpVertex) {
    const std::uint32_t expected[7] = {0x20000000, 0x40020000, 0x40020001, 0x40010002,
                                       0x40020003, 0x40020004, 0xFFFFFFFF};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(DotThreeDeclaration[i], expected[i]) << i;
    }
}

TEST_F(ShaderHandles, LoadCreatesTheShader) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // Both kinds share one device, so the calls of the round before must go first.
        device_.ClearCalls();
        const std::string file = Write("good.txt", kind.goodText);
        AnyHandle handle(kind);
        ASSERT_TRUE(handle.Load(file));
        EXPECT_NE(handle.Handle(), 0u);
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(device_.CountCalls(kind.create), 1u);
    }
}

// The usage is taken from the global at the time of the load, so it has to be set before
// LoadShader.
TEST_F(ShaderHandles, VertexShaderGetsDeclarationAndUsage) {
    const std::string file = Write("vs.txt", kVertexText);
    for (std::uint32_t usage : {0u, 16u}) {
        SCOPED_TRACE(usage);
        VertexProcessingUsage = usage;
        // The handle of the round before recorded its delete when it went out of scope; without
        // clearing, the count of exactly one call would fail.
        device_.ClearCalls();
        VertexShaderHandle handle;
        ASSERT_TRUE(handle.LoadShader(file.c_str(), DotThreeDeclaration));
        const auto& calls = device_.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].call, DeviceCall::CreateVertexShader);
        EXPECT_EQ(calls[0].args[1], usage);
        EXPECT_EQ(calls[0].declaration,
                  std::vector<std::uint32_t>(DotThreeDeclaration, DotThreeDeclaration + 7));
    }
}

// Runs every kind of failure for both handle kinds. Each must show exactly one message with an Ok
// button and leave the handle at 0. A refusal by the device mixes the two forms: it has the error
// caption, but its text is just the file name.
TEST_F(ShaderHandles, FailuresShowTheirMessageAndHoldNothing) {
    enum class Source { Missing, Directory, Text, GoodTextDeviceRefuses };
    struct FailureCase {
        const char* name;
        Source source;
        // Set only for Source::Text; the other sources need no text of their own.
        const char* text;
        bool errorCaption;   // else the missing-file caption
        bool textIsFileName; // else the assembler's messages
    };
    const FailureCase cases[] = {
        {"missing file", Source::Missing, nullptr, false, true},
        {"directory", Source::Directory, nullptr, false, true},
        {"syntax error", Source::Text, "vs.1.1\nmov oPos, q1\n", true, false},
        {"empty file", Source::Text, "", true, false},
        {"device refuses", Source::GoodTextDeviceRefuses, nullptr, true, true},
    };
    for (const Kind& kind : kKinds) {
        for (const FailureCase& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            messages_.clear();
            device_.ClearCalls();
            std::string file;
            switch (c.source) {
            case Source::Missing:
                file = (dir_ / "none.txt").string();
                break;
            case Source::Directory:
                file = dir_.string();
                break;
            case Source::Text:
                file = Write("bad.txt", c.text);
                break;
            case Source::GoodTextDeviceRefuses:
                file = Write("good.txt", kind.goodText);
                // No earlier row gets as far as creating a shader of this kind, so the first
                // creation is the one in this row.
                device_.FailNth(kind.failCreate, 1);
                break;
            }
            AnyHandle handle(kind);
            EXPECT_FALSE(handle.Load(file));
            EXPECT_EQ(handle.Handle(), 0u);
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_[0].caption,
                      c.errorCaption ? kind.errorCaption : kind.missingCaption);
            EXPECT_EQ(messages_[0].buttons, MessageButtons::Ok);
            if (c.textIsFileName) {
                EXPECT_EQ(messages_[0].text, file);
            } else {
                // rfind with position 0 looks only at the start, so this demands that the message
                // begins with the file name and an opening bracket. The place in the file follows,
                // then the error text.
                EXPECT_EQ(messages_[0].text.rfind(file + "(", 0), 0u) << messages_[0].text;
                EXPECT_NE(messages_[0].text.find("): error: "), std::string::npos);
            }
            // The other failures have to stop before the device is asked at all.
            const bool created = c.source == Source::GoodTextDeviceRefuses;
            EXPECT_EQ(device_.CountCalls(kind.create), created ? 1u : 0u);
        }
    }
}

// Loading again into a full handle must give back the old shader first, or it would stay on the
// device with nobody holding its number.
TEST_F(ShaderHandles, ReloadDeletesTheHeldShaderFirst) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        device_.ClearCalls();
        const std::string good = Write("good.txt", kind.goodText);
        const std::string bad = Write("bad.txt", "vs.1.1\nfoo\n");
        {
            AnyHandle handle(kind);
            ASSERT_TRUE(handle.Load(good));
            const std::uint32_t first = handle.Handle();
            ASSERT_TRUE(handle.Load(good));
            EXPECT_NE(handle.Handle(), first);
            ASSERT_EQ(device_.CountCalls(kind.destroy), 1u);
            // The delete of the first shader comes before the second creation.
            std::vector<DeviceCall> order;
            for (const CallRecord& call : device_.Calls()) {
                order.push_back(call.call);
            }
            // The whole sequence is compared, since the counts alone would also accept a delete
            // after the second creation.
            EXPECT_EQ(order, (std::vector<DeviceCall>{kind.create, kind.destroy, kind.create}));
            // A failed reload leaves nothing held, so nothing is deleted twice.
            EXPECT_FALSE(handle.Load(bad));
            EXPECT_EQ(handle.Handle(), 0u);
            // The failed load still deleted the second shader. The destructor at the end of the
            // block then finds nothing to delete, so the count stays at 2.
            EXPECT_EQ(device_.CountCalls(kind.destroy), 2u);
        }
        EXPECT_EQ(device_.CountCalls(kind.destroy), 2u);
    }
}

// The number is copied out while the handle lives, because the block's end destroys it. The last
// recorded call must then name that very shader, and the device must no longer know it.
TEST_F(ShaderHandles, DestructionDeletesTheShader) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        device_.ClearCalls();
        std::uint32_t held = 0;
        {
            AnyHandle handle(kind);
            ASSERT_TRUE(handle.Load(Write("good.txt", kind.goodText)));
            held = handle.Handle();
        }
        ASSERT_EQ(device_.CountCalls(kind.destroy), 1u);
        EXPECT_EQ(device_.Calls().back().args[0], held);
        EXPECT_FALSE(kind.create == DeviceCall::CreateVertexShader
                         ? device_.VertexShaderExists(held)
                         : device_.PixelShaderExists(held));
    }
}

// Loads the real files from the source tree, so an edit that the assembler rejects fails here and
// not only when the program starts.
TEST_F(ShaderHandles, ShippedShaderFilesLoad) {
    const std::string root = std::string(ORVANTA_SOURCE_DIR) + "/Shaders/Orvanta/";
    VertexShaderHandle vs;
    PixelShaderHandle ps;
    EXPECT_TRUE(vs.LoadShader((root + "vs_dot3_diffuse.txt").c_str(), DotThreeDeclaration));
    EXPECT_TRUE(ps.LoadShader((root + "ps11_Bump_Diffuse.txt").c_str()));
    // Turns each recorded message into a test failure, which puts the assembler's text into the
    // test output.
    for (const MessageRecord& m : messages_) {
        ADD_FAILURE() << m.caption << ": " << m.text;
    }
}

} // namespace
