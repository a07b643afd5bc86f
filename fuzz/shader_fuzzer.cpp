// Shader assembly text: the assembler with and without the shader-model
// rules, then the GLSL translation of every program it accepts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "shader/ShaderAssembler.h"
#include "shader/ShaderTranslate.h"

namespace {

void AssembleAndTranslate(std::string_view text, bool skipValidation) {
    ShaderProgram program;
    std::string errors;
    AssembleOptions options;
    options.skipValidation = skipValidation;
    if (!AssembleShader(text, "fuzz.vsh", program, errors, options)) {
        // A refusal must give a reason and leave no half-built instructions or constants in the
        // program.
        FUZZ_CHECK(!errors.empty());
        FUZZ_CHECK(program.instructions.empty() && program.constants.empty());
        return;
    }
    std::string glsl;
    std::string error;
    const bool translated = program.kind == ShaderKind::Vertex
                                ? TranslateVertexShader(program, glsl, error)
                                : TranslatePixelShader(program, glsl, error);
    // Two outcomes pass: GLSL text on success, or no text and a reason on failure.
    FUZZ_CHECK(translated ? !glsl.empty() : (glsl.empty() && !error.empty()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is not zero-terminated and may hold zero bytes, so its length travels with the
    // view.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AssembleAndTranslate(text, false);
    // Without validation, programs the rules would refuse can get through, which gives the
    // translators input the first pass would hold back.
    AssembleAndTranslate(text, true);
    return 0;
}
