#include "platform/gl/ProgramCache.h"

#include "platform/gl/FixedFunctionGlsl.h"
#include "platform/gl/GlslCompile.h"
#include "platform/shader/GlslInterface.h"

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
    l.worldViewProj = glGetUniformLocation(p, "uWorldViewProj");
    l.worldView = glGetUniformLocation(p, "uWorldView");
    l.normalMatrix = glGetUniformLocation(p, "uNormalMatrix");
    l.ambient = glGetUniformLocation(p, "uAmbient");
    l.materialDiffuse = glGetUniformLocation(p, "uMaterialDiffuse");
    l.materialAmbient = glGetUniformLocation(p, "uMaterialAmbient");
    l.materialEmissive = glGetUniformLocation(p, "uMaterialEmissive");
    l.lightDiffuse = glGetUniformLocation(p, "uLightDiffuse");
    l.lightAmbient = glGetUniformLocation(p, "uLightAmbient");
    l.lightPosition = glGetUniformLocation(p, "uLightPosition");
    l.lightDirection = glGetUniformLocation(p, "uLightDirection");
    l.lightAttenuation = glGetUniformLocation(p, "uLightAttenuation");
    l.vsConst = glGetUniformLocation(p, (std::string(glsl::kVsConst) + "[0]").c_str());
    l.psConst = glGetUniformLocation(p, (std::string(glsl::kPsConst) + "[0]").c_str());
    // Stage n samples texture unit n, in every program.
    glUseProgram(p);
    for (int unit = 0; unit < 8; ++unit) {
        const std::string name = glsl::kSamplerPrefix + std::to_string(unit);
        const GLint location = glGetUniformLocation(p, name.c_str());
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

void ProgramCache::Abandon() {
    for (auto& item : programs_) {
        item.second.program.Abandon();
    }
    for (auto& item : vertexStages_) {
        item.second.Abandon();
    }
    for (auto& item : fragmentStages_) {
        item.second.Abandon();
    }
    programs_.clear();
    vertexStages_.clear();
    fragmentStages_.clear();
}
