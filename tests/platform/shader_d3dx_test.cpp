// The D3DX stand-in: shader assembly from files and from memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/D3dxShader.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own, named after the test, so that tests running side by side
// do not touch each other's files.
class D3dxShader : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("orvanta_d3dx_shader_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Writes in binary mode so that line endings reach the assembler exactly as given, and returns
    // the full path, which is also what error texts begin with.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    fs::path dir_;
};

TEST_F(D3dxShader, AssemblesAFile) {
    const std::string path = Write("ok.vsh", "vs.1.1\r\nm4x4 oPos, v0, c0\r\nmov oD0, v1\r\n");
    std::unique_ptr<ShaderProgram> program;
    // A marker text: a successful call must leave the caller's error string alone, not clear it.
    std::string errors = "untouched";
    ASSERT_EQ(AssembleShaderFromFile(path.c_str(), program, &errors), kOk);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->kind, ShaderKind::Vertex);
    // The version line is not an instruction, so three lines give two.
    EXPECT_EQ(program->instructions.size(), 2u);
    EXPECT_EQ(errors, "untouched");
}

TEST_F(D3dxShader, UnreadableFilesFailWithoutText) {
    const std::string missing = (dir_ / "none.vsh").string();
    const std::string directory = dir_.string();
    for (const std::string& path : {missing, directory}) {
        SCOPED_TRACE(path);
        // Starts as a real object to show that a failure resets it, so a caller cannot go on with
        // an old program.
        std::unique_ptr<ShaderProgram> program = std::make_unique<ShaderProgram>();
        std::string errors;
        EXPECT_TRUE(Failed(AssembleShaderFromFile(path.c_str(), program, &errors)));
        EXPECT_EQ(program, nullptr);
        EXPECT_TRUE(errors.empty()) << errors;
    }
    std::unique_ptr<ShaderProgram> program;
    EXPECT_TRUE(Failed(AssembleShaderFromFile(nullptr, program, nullptr)));
}

TEST_F(D3dxShader, AssemblyErrorsNameTheFileAndLine) {
    const std::string path = Write("bad.psh", "ps.1.1\n\ntex t0\nmul r0, t0, q0\n");
    std::unique_ptr<ShaderProgram> program = std::make_unique<ShaderProgram>();
    std::string errors;
    EXPECT_TRUE(Failed(AssembleShaderFromFile(path.c_str(), program, &errors)));
    EXPECT_EQ(program, nullptr);
    // rfind from position 0 can match only at the start, so this tests for a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(errors.rfind(path + "(4): error: ", 0), 0u) << errors;
    // Without an error buffer the failure is still reported.
    EXPECT_TRUE(Failed(AssembleShaderFromFile(path.c_str(), program, nullptr)));
}

TEST_F(D3dxShader, OversizedFileIsRefusedWithText) {
    const std::string path = (dir_ / "huge.vsh").string();
    {
        // The inner scope closes the stream, so all 17 blocks of 1 MiB are on disk before the file
        // is read.
        std::ofstream out(path, std::ios::binary);
        const std::string block(1 << 20, ' ');
        for (int i = 0; i < 17; ++i) {
            out << block;
        }
    }
    std::unique_ptr<ShaderProgram> program;
    std::string errors;
    EXPECT_TRUE(Failed(AssembleShaderFromFile(path.c_str(), program, &errors)));
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(errors.rfind(path + "(1): error: ", 0), 0u) << errors;
}

TEST_F(D3dxShader, AssemblesText) {
    std::unique_ptr<ShaderProgram> program;
    std::string errors;
    ASSERT_EQ(AssembleShaderFromText("ps.1.1\ntex t0\nmov r0, t0\n", "mem", program, &errors), kOk);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->kind, ShaderKind::Pixel);
    EXPECT_EQ(program->samplersUsed, 1u);

    // Reuses `program`, which still holds the pixel shader, to show that failing text resets it as
    // well. The name passed in takes the place of the path in the message.
    EXPECT_TRUE(Failed(AssembleShaderFromText("ps.1.1\nfoo\n", "mem", program, &errors)));
    EXPECT_EQ(program, nullptr);
    EXPECT_EQ(errors.rfind("mem(2): error: ", 0), 0u) << errors;
}

TEST_F(D3dxShader, ShippedShaderFilesAssemble) {
    for (const char* name : {"vs_dot3_diffuse.txt", "ps11_Bump_Diffuse.txt"}) {
        SCOPED_TRACE(name);
        // Read from the source tree, so an edit to a shipped shader that no longer assembles fails
        // here.
        const std::string path = std::string(ORVANTA_SOURCE_DIR) + "/Shaders/Orvanta/" + name;
        std::unique_ptr<ShaderProgram> program;
        std::string errors;
        EXPECT_EQ(AssembleShaderFromFile(path.c_str(), program, &errors), kOk) << errors;
    }
}

} // namespace
