#include "platform/gl/ProgramCache.h"

#include "platform/gl/FixedFunctionGlsl.h"
#include "platform/gl/GlslCompile.h"
#include "shader/GlslInterface.h"

ProgramCache::Entry* ProgramCache::Find(const ProgramKey& key) {
    const auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : &it->second;
}

GLuint ProgramCache::FixedVertexStage(std::uint32_t packedKey, std::string& error) {
    const auto it = vertexStages_.find(packedKey);
    if (it != vertexStages_.end()) {
        return it->second.Get();
    }
    GlShader shader = CompileGlslStage(
        GL_VERTEX_SHADER, FixedFunctionVertexGlsl(FixedVertexKey::Unpack(packedKey)), error);
    if (!shader) {
        return 0;
    }
    const GLuint name = shader.Get();
    vertexStages_.emplace(packedKey, std::move(shader));
    return name;
}

GLuint ProgramCache::FixedFragmentStage(const ProgramKey& key, std::string& error) {
    // Only the stage part of the key matters for the fragment stage.
    ProgramKey stagesOnly;
    stagesOnly.stageCount = key.stageCount;
    stagesOnly.stages = key.stages;
    const auto it = fragmentStages_.find(stagesOnly);
    if (it != fragmentStages_.end()) {
        return it->second.Get();
    }
    GlShader shader =
        CompileGlslStage(GL_FRAGMENT_SHADER, FixedFunctionFragmentGlsl(stagesOnly), error);
    if (!shader) {
        return 0;
    }
    const GLuint name = shader.Get();
    fragmentStages_.emplace(stagesOnly, std::move(shader));
    return name;
}

ProgramCache::Entry* ProgramCache::Build(const ProgramKey& key, GLuint vertexShader,
                                         GLuint pixelShader, std::string& error) {
    const GLuint vertex =
        key.vertexShader != 0 ? vertexShader : FixedVertexStage(key.fixedVertex, error);
    const GLuint fragment = key.pixelShader != 0 ? pixelShader : FixedFragmentStage(key, error);
    if (vertex == 0 || fragment == 0) {
        return nullptr;
    }
    GlProgram program = LinkGlslProgram(vertex, fragment, error);
    ++links_;
    if (!program) {
        return nullptr;
    }
    Entry entry;
    const GLuint p = program.Get();
    entry.program = std::move(program);
    ProgramLocations& l = entry.locations;
    for (const FixedUniform& u : kFixedUniforms) {
        l.*u.location = glGetUniformLocation(p, u.name);
    }
    l.vsConst = glGetUniformLocation(p, (std::string(glsl::kVsConst) + "[0]").c_str());
    l.psConst = glGetUniformLocation(p, (std::string(glsl::kPsConst) + "[0]").c_str());
    // Stage n samples texture unit n, in every program.
    glUseProgram(p);
    for (int unit = 0; unit < static_cast<int>(kMaxTextureStages); ++unit) {
        const GLint location = glGetUniformLocation(p, glsl::SamplerName(unit).c_str());
        if (location >= 0) {
            glUniform1i(location, unit);
        }
    }
    return &programs_.emplace(key, std::move(entry)).first->second;
}

void ProgramCache::ForgetVertexShader(std::uint32_t handle) {
    std::erase_if(programs_,
                  [handle](const auto& item) { return item.first.vertexShader == handle; });
}

void ProgramCache::ForgetPixelShader(std::uint32_t handle) {
    std::erase_if(programs_,
                  [handle](const auto& item) { return item.first.pixelShader == handle; });
}
