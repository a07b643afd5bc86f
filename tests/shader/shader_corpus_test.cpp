// Real-world shader files and generated programs: each one assembles and its
// GLSL compiles and links on llvmpipe, or is refused with messages that name
// a line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "shader/ShaderAssembler.h"
#include "shader/ShaderTranslate.h"
#include "tests/shader/ShaderFuzz.h"
#include "tests/shader/ShaderRender.h"

namespace {

namespace fs = std::filesystem;

// Takes shader texts through the assembler, the GLSL translators and a link on the renderer. The
// texts come from the corpus folder, checked against a table of expected outcomes, and from random
// generators with fixed seeds. CompileAndLink() joins a single program with a ready-made partner
// stage, while one test links two translated stages with each other. The tests share one
// ShaderRender, created before the first of them and deleted after the last, and each test checks
// Ok() before using it.
std::string ReadFile(const fs::path& path) {
    // Binary mode passes line endings to the assembler as they are stored. A file that cannot be
    // opened gives an empty string here, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The renderer is static so that one instance serves the whole suite; a test must not leave it in
// a state the next one cannot use.
class ShaderCorpus : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { render_ = new ShaderRender; }
    static void TearDownTestSuite() {
        delete render_;
        // Clearing the pointer leaves nothing dangling if the suite is set up again, as happens
        // with repeated test runs.
        render_ = nullptr;
    }

    // Translates and links with the harness's partner stage; empty on success.
    static std::string CompileAndLink(const ShaderProgram& program) {
        std::string glsl;
        std::string error;
        // Link() takes the vertex stage first and the fragment stage second, so the kind decides
        // which side the harness fills.
        if (program.kind == ShaderKind::Vertex) {
            if (!TranslateVertexShader(program, glsl, error)) {
                // The prefix tells a translator failure from a link error in the test output.
                return "translate: " + error;
            }
            return render_->Link(glsl, ShaderRender::ShowFragmentStage(), error) ? "" : error;
        }
        if (!TranslatePixelShader(program, glsl, error)) {
            return "translate: " + error;
        }
        return render_->Link(ShaderRender::FeedVertexStage(), glsl, error) ? "" : error;
    }

    static ShaderRender* render_;
};
ShaderRender* ShaderCorpus::render_ = nullptr;

struct Expectation {
    // Path below the shaders folder with forward slashes, compared as an exact string.
    const char* file;
    bool accepted;
    int line; // first message's line when refused
};

// Needs one row per shader file in the corpus: an unlisted file fails the lookup, and a row
// without its file fails the final count.
const Expectation kExpected[] = {
    {"d3d8/aceroqs_pixelshader.psh", true, 0},
    {"d3d8/irrlicht_d3d9_example_ps11.psh", true, 0},
    {"d3d8/irrlicht_d3d9_normalmap_ps11.psh", true, 0},
    {"d3d8/irrlicht_example.psh", true, 0},
    {"d3d8/irrlicht_example.vsh", true, 0},
    {"d3d8/irrlicht_normalmap.psh", true, 0},
    {"d3d8/irrlicht_normalmap.vsh", true, 0},
    // def c96: one past the last constant register.
    {"d3d8/irrlicht_parallax.vsh", false, 18},
    {"dx9_syntax/aceroqs_vertexshader.vsh", false, 33},
    {"dx9_syntax/dxsdk_skinmesh1.vsh", false, 39},
    {"dx9_syntax/irrlicht_d3d9_example.vsh", false, 8},
    {"unsupported/irrlicht_parallax_ps14.psh", false, 12},
};

TEST_F(ShaderCorpus, EveryFileAssemblesAndCompilesOrIsRefusedAtALine) {
    ASSERT_TRUE(render_->Ok()) << render_->Error();
    const fs::path root = fs::path(ORVANTA_CORPUS_DIR) / "shaders";
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The oracle folder holds token vectors for another test, not shader files.
        if (!entry.is_regular_file() || entry.path().parent_path().filename() == "oracle") {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        SCOPED_TRACE(relative);
        const Expectation* expected = nullptr;
        for (const Expectation& e : kExpected) {
            if (relative == e.file) {
                expected = &e;
            }
        }
        // Has to be an ASSERT, since the pointer is dereferenced below.
        ASSERT_NE(expected, nullptr) << "new corpus file: add its expectation";
        ShaderProgram program;
        std::string errors;
        const bool ok = AssembleShader(ReadFile(entry.path()), relative, program, errors);
        EXPECT_EQ(ok, expected->accepted) << errors;
        if (ok) {
            EXPECT_EQ(CompileAndLink(program), "");
        } else {
            // For example "d3d8/irrlicht_parallax.vsh(18): error: ". The search is anchored at
            // position 0, so the first message must name this line; later messages are not
            // checked.
            const std::string prefix =
                relative + "(" + std::to_string(expected->line) + "): error: ";
            EXPECT_EQ(errors.rfind(prefix, 0), 0u) << errors;
        }
        ++checked;
    }
    // Each visited file has matched a row by now, so equal counts mean that no row was left
    // without its file.
    EXPECT_EQ(checked, static_cast<int>(std::size(kExpected)));
}

// Without their dcl lines the Direct3D 9 files are plain vs.1.1 programs.
TEST_F(ShaderCorpus, Direct3D9FilesWithoutDeclarationsAssembleAndCompile) {
    ASSERT_TRUE(render_->Ok()) << render_->Error();
    for (const auto& entry :
         fs::directory_iterator(fs::path(ORVANTA_CORPUS_DIR) / "shaders" / "dx9_syntax")) {
        SCOPED_TRACE(entry.path().string());
        std::istringstream in(ReadFile(entry.path()));
        std::string text;
        std::string line;
        while (std::getline(in, line)) {
            // A dcl line becomes an empty line instead of vanishing, so the line numbers in
            // messages still fit the file on disk.
            text += line.find("dcl_") == std::string::npos ? line + "\n" : "\n";
        }
        ShaderProgram program;
        std::string errors;
        ASSERT_TRUE(AssembleShader(text, "stripped", program, errors)) << errors;
        EXPECT_EQ(CompileAndLink(program), "");
    }
}

TEST_F(ShaderCorpus, GeneratedProgramsAssembleCompileAndLinkTogether) {
    ASSERT_TRUE(render_->Ok()) << render_->Error();
    // The fixed seed repeats the same engine sequence in each run, so a failure can be reproduced.
    std::mt19937 random(2024);
    for (int i = 0; i < 150; ++i) {
        // Both generators draw from the same engine. Swapping the two calls or adding a draw
        // changes every later program.
        const std::string vsText = RandomValidVertexShader(random);
        const std::string psText = RandomValidPixelShader(random);
        ShaderProgram vs;
        ShaderProgram ps;
        std::string errors;
        // The generated text exists nowhere else, so it is printed along with the errors.
        ASSERT_TRUE(AssembleShader(vsText, "vs", vs, errors)) << vsText << errors;
        ASSERT_TRUE(AssembleShader(psText, "ps", ps, errors)) << psText << errors;
        std::string vsGlsl;
        std::string psGlsl;
        ASSERT_TRUE(TranslateVertexShader(vs, vsGlsl, errors)) << errors;
        ASSERT_TRUE(TranslatePixelShader(ps, psGlsl, errors)) << errors;
        // A translated vertex shader feeds a translated pixel shader (code path 3).
        EXPECT_TRUE(render_->Link(vsGlsl, psGlsl, errors)) << vsText << psText << errors;
    }
}

TEST_F(ShaderCorpus, GeneratedProgramsWithoutValidationStillCompile) {
    ASSERT_TRUE(render_->Ok()) << render_->Error();
    std::mt19937 random(77);
    int compiled = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = RandomShaderText(random);
        ShaderProgram program;
        std::string errors;
        AssembleOptions options;
        // Without validation, programs that break the shader model's rules can reach the
        // translator, which must still produce GLSL that compiles.
        options.skipValidation = true;
        // A refusal is fine here and is skipped; the check applies to accepted programs.
        if (AssembleShader(text, "f", program, errors, options)) {
            EXPECT_EQ(CompileAndLink(program), "") << text;
            ++compiled;
        }
    }
    // Guards against an empty success: if nearly all of the 3000 texts were refused, the loop
    // would have tested next to nothing.
    EXPECT_GT(compiled, 50);
}

} // namespace
