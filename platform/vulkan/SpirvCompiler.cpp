#include "platform/vulkan/SpirvCompiler.h"

#include <glslang/Include/glslang_c_interface.h>
#include <glslang/Public/resource_limits_c.h>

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
    input.client_version = GLSLANG_TARGET_VULKAN_1_1;
    input.target_language = GLSLANG_TARGET_SPV;
    input.target_language_version = GLSLANG_TARGET_SPV_1_3;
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
