#pragma once

// GLSL to SPIR-V for Vulkan 1.1 through glslang's C interface.

#include <cstdint>
#include <string>
#include <vector>

enum class ShaderStage { Vertex, Fragment };

class SpirvCompiler {
  public:
    SpirvCompiler();
    ~SpirvCompiler();
    SpirvCompiler(const SpirvCompiler&) = delete;
    SpirvCompiler& operator=(const SpirvCompiler&) = delete;

    // Empty with the compiler's messages in `error` when the text does not compile.
    std::vector<std::uint32_t> Compile(ShaderStage stage, const std::string& glsl,
                                       std::string& error) const;

    // What besides the text decides the words Compile gives: glslang's
    // version, the target and this compiler's own settings, one per line.
    static std::string Identity();
};
