#include "platform/vulkan/SpirvCompiler.h"

#include <glslang/Include/glslang_c_interface.h>
#include <glslang/Public/resource_limits_c.h>
#include <glslang/build_info.h>

namespace {
// Raised whenever Compile's input settings change in a way that changes its
// words for the same text (the messages, the default version, the limits).
constexpr int kSettingsVersion = 1;
constexpr glslang_target_client_version_t kClient = GLSLANG_TARGET_VULKAN_1_1;
constexpr glslang_target_language_version_t kSpirv = GLSLANG_TARGET_SPV_1_3;
} // namespace

// glslang counts its users: the first initialise and the last finalise win.
SpirvCompiler::SpirvCompiler() {
    glslang_initialize_process();
}

SpirvCompiler::~SpirvCompiler() {
    glslang_finalize_process();
}

std::vector<std::uint32_t> SpirvCompiler::Compile(ShaderStage stage, const std::string& glsl,
                                                  std::string& error) const {
    const glslang_stage_t glslangStage =
        stage == ShaderStage::Vertex ? GLSLANG_STAGE_VERTEX : GLSLANG_STAGE_FRAGMENT;
    glslang_input_t input{};
    input.language = GLSLANG_SOURCE_GLSL;
    input.stage = glslangStage;
    input.client = GLSLANG_CLIENT_VULKAN;
    input.client_version = kClient;
    input.target_language = GLSLANG_TARGET_SPV;
    input.target_language_version = kSpirv;
    input.code = glsl.c_str();
    input.default_version = 450;
    input.default_profile = GLSLANG_NO_PROFILE;
    input.messages =
        static_cast<glslang_messages_t>(GLSLANG_MSG_SPV_RULES_BIT | GLSLANG_MSG_VULKAN_RULES_BIT);
    input.resource = glslang_default_resource();

    std::vector<std::uint32_t> words;
    glslang_shader_t* shader = glslang_shader_create(&input);
    glslang_program_t* program = glslang_program_create();
    if (!glslang_shader_preprocess(shader, &input) || !glslang_shader_parse(shader, &input)) {
        error = glslang_shader_get_info_log(shader);
    } else {
        glslang_program_add_shader(program, shader);
        if (!glslang_program_link(program, input.messages)) {
            error = glslang_program_get_info_log(program);
        } else {
            glslang_program_SPIRV_generate(program, glslangStage);
            const std::uint32_t* begin = glslang_program_SPIRV_get_ptr(program);
            words.assign(begin, begin + glslang_program_SPIRV_get_size(program));
        }
    }
    glslang_program_delete(program);
    glslang_shader_delete(shader);
    return words;
}

std::string SpirvCompiler::Identity() {
    // glslang is linked statically: the version it was built with is the one that runs.
    return "glslang " + std::to_string(GLSLANG_VERSION_MAJOR) + "." +
           std::to_string(GLSLANG_VERSION_MINOR) + "." + std::to_string(GLSLANG_VERSION_PATCH) +
           GLSLANG_VERSION_FLAVOR + "\ntarget " + std::to_string(kClient) + ", SPIR-V " +
           std::to_string(kSpirv) + "\nsettings " + std::to_string(kSettingsVersion);
}
