/*
 * Builds, keeps and drops linked programs by key. A caller tries Find and, on a miss, Build, which
 * makes the sources, tries the binary cache, and otherwise links from compiled stages.
 * Fixed-function stages stay in their own maps and outlive the programs that use them. Entry
 * pointers survive later insertions, since unordered_map nodes do not move, but dangle once a
 * Forget call drops their program.
 */
#include "platform/gl/ProgramCache.h"

#include <chrono>
#include <type_traits>

#include "platform/FixedFunctionGlsl.h"
#include "platform/gl/GlslCompile.h"
#include "shader/GlslInterface.h"

namespace {
static_assert(std::is_same_v<GLint, std::int32_t>, "ProgramLocations holds GL locations");

void FindLocations(GLuint program, ProgramLocations& l) {
    for (const FixedUniform& u : kFixedUniforms) {
        // Each table row carries a pointer to the member it fills, so a new row is looked up here
        // without further code. A uniform the linker dropped gets -1, which GL ignores when it is
        // set.
        l.*u.location = glGetUniformLocation(program, u.name);
    }
    l.vsConst = glGetUniformLocation(program, (std::string(glsl::kVsConst) + "[0]").c_str());
    l.psConst = glGetUniformLocation(program, (std::string(glsl::kPsConst) + "[0]").c_str());
    // Stage n samples texture unit n, in every program.
    glUseProgram(program);
    // glUniform1i writes to the program in use, hence the glUseProgram call before this loop. The
    // program is still in use when the function returns.
    for (int unit = 0; unit < static_cast<int>(kMaxTextureStages); ++unit) {
        const GLint location = glGetUniformLocation(program, glsl::SamplerName(unit).c_str());
        if (location >= 0) {
            glUniform1i(location, unit);
        }
    }
}

} // namespace

ProgramCache::Entry* ProgramCache::Find(const ProgramKey& key) {
    const auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : &it->second;
}

GLuint ProgramCache::FixedVertexStage(std::uint32_t packedKey, std::string_view glsl,
                                      std::string& error) {
    const auto it = vertexStages_.find(packedKey);
    if (it != vertexStages_.end()) {
        return it->second.Get();
    }
    // A failed compile is not kept, so the next request for this key compiles again.
    GlShader shader = CompileGlslStage(GL_VERTEX_SHADER, glsl, error);
    if (!shader) {
        return 0;
    }
    const GLuint name = shader.Get();
    vertexStages_.emplace(packedKey, std::move(shader));
    return name;
}

GLuint ProgramCache::FixedFragmentStage(const ProgramKey& stagesOnly, std::string_view glsl,
                                        std::string& error) {
    // The caller has already reduced the key with StagesOnly, so programs whose reduced keys match
    // share one shader.
    const auto it = fragmentStages_.find(stagesOnly);
    if (it != fragmentStages_.end()) {
        return it->second.Get();
    }
    GlShader shader = CompileGlslStage(GL_FRAGMENT_SHADER, glsl, error);
    if (!shader) {
        return 0;
    }
    const GLuint name = shader.Get();
    fragmentStages_.emplace(stagesOnly, std::move(shader));
    return name;
}

GlProgram ProgramCache::LinkFromSource(const ProgramKey& key, const TranslatedStage& vertex,
                                       const TranslatedStage& fragment, std::string& error) {
    // A handle of 0 in the key asks for the fixed-function stage; otherwise the caller's compiled
    // shader is used.
    const GLuint vertexShader = key.vertexShader != 0
                                    ? vertex.shader
                                    : FixedVertexStage(key.fixedVertex, vertex.glsl, error);
    const GLuint fragmentShader = key.pixelShader != 0
                                      ? fragment.shader
                                      : FixedFragmentStage(StagesOnly(key), fragment.glsl, error);
    if (vertexShader == 0 || fragmentShader == 0) {
        return GlProgram();
    }
    ++links_;
    return LinkGlslProgram(vertexShader, fragmentShader, binaries_.IsOpen(), error);
}

ProgramCache::Entry* ProgramCache::Build(const ProgramKey& key, const TranslatedStage& vertex,
                                         const TranslatedStage& pixel, std::string& error) {
    const auto start = std::chrono::steady_clock::now();
    // The sources name the program in the binary cache, so they are made
    // even when the compiled stages exist already.
    TranslatedStage vertexStage = vertex;
    TranslatedStage fragmentStage = pixel;
    // These strings own the generated text that the stages view, so they must live until Store has
    // run.
    std::string fixedVertex;
    std::string fixedFragment;
    if (key.vertexShader == 0) {
        fixedVertex = FixedFunctionVertexGlsl(FixedVertexKey::Unpack(key.fixedVertex));
        // Shader 0 marks a stage not compiled yet; LinkFromSource compiles it only if the binary
        // cache misses.
        vertexStage = {fixedVertex, 0};
    }
    if (key.pixelShader == 0) {
        fixedFragment = FixedFunctionFragmentGlsl(StagesOnly(key));
        fragmentStage = {fixedFragment, 0};
    }

    GlProgram program(glCreateProgram());
    if (binaries_.Load(vertexStage.glsl, fragmentStage.glsl, program.Get())) {
        ++loads_;
    } else {
        program = LinkFromSource(key, vertexStage, fragmentStage, error);
        if (!program) {
            return nullptr;
        }
        binaries_.Store(vertexStage.glsl, fragmentStage.glsl, program.Get());
    }
    Entry entry;
    // Runs for loaded programs too, because loading a binary resets uniforms, sampler units
    // included.
    FindLocations(program.Get(), entry.locations);
    entry.program = std::move(program);
    buildMilliseconds_ +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // emplace keeps an existing entry, so building a key twice returns the old program and
    // discards the new one.
    return &programs_.emplace(key, std::move(entry)).first->second;
}

void ProgramCache::ForgetVertexShader(std::uint32_t handle) {
    // Handle 0 would match every program with a fixed-function vertex stage.
    std::erase_if(programs_,
                  [handle](const auto& item) { return item.first.vertexShader == handle; });
}

void ProgramCache::ForgetPixelShader(std::uint32_t handle) {
    std::erase_if(programs_,
                  [handle](const auto& item) { return item.first.pixelShader == handle; });
}
