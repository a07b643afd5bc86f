#pragma once

// SPIR-V kept on disk between runs, so that a warm start does not run its
// GLSL through glslang again. One file per shader in ProgramBinaryFile's
// checked format, named by a hash of the stage and text; the file repeats
// the compiler's identity (SpirvCompiler::Identity: glslang's version, the
// target, our settings) and the whole text, so a file of another compiler,
// or one whose name matches another text, is never used. A damaged, foreign
// or unreadable file counts as missing and is written anew; a folder that
// cannot be written keeps nothing. The cache only saves time, so every
// failure to read or write it is silent.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vulkan/SpirvCompiler.h"

class SpirvCache {
  public:
    // `directory` empty: off (nothing is read or written).
    explicit SpirvCache(std::filesystem::path directory);

    // The stored words of this shader; empty when no usable file exists.
    std::vector<std::uint32_t> Load(ShaderStage stage, const std::string& glsl) const;
    // Keeps the words of this shader: written whole or not at all.
    void Store(ShaderStage stage, const std::string& glsl,
               const std::vector<std::uint32_t>& spirv) const;

    // The file that holds (or would hold) this shader.
    std::filesystem::path FileFor(ShaderStage stage, const std::string& glsl) const;

  private:
    std::filesystem::path directory_;
    std::string compiler_;
};

// Where the SPIR-V cache lives: beside the pipeline cache in the user's cache
// directory, or empty when there is none.
std::filesystem::path DefaultSpirvCacheDirectory();
