/*
 * Saves compiled shader words to files and reads them back. Store and Load agree on a file through
 * FileFor, and Load then compares the compiler identity and the full text before it trusts the
 * words. Both do nothing when the directory is empty.
 */
#include "platform/vulkan/SpirvCache.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>

#include "files/FileLocations.h"
#include "platform/ProgramBinaryFile.h"

namespace {

namespace fs = std::filesystem;

// The first word of every SPIR-V module, compared in the host's byte order.
constexpr std::uint32_t kSpirvMagic = 0x07230203;

// The text goes where the stage says, so a vertex file never serves a
// fragment shader of the same text.
const std::string& TextOf(ShaderStage stage, const ProgramBinaryFile& file) {
    return stage == ShaderStage::Vertex ? file.vertexSource : file.fragmentSource;
}

} // namespace

fs::path DefaultSpirvCacheDirectory() {
    const fs::path directory = UserCacheDirectory();
    // An empty path stays empty; joining it would give a folder relative to the working directory.
    return directory.empty() ? directory : directory / "vulkan-spirv";
}

SpirvCache::SpirvCache(fs::path directory)
    : directory_(std::move(directory)), compiler_(SpirvCompiler::Identity()) {}

fs::path SpirvCache::FileFor(ShaderStage stage, const std::string& glsl) const {
    // The name only spreads the shaders over files; the file's contents decide.
    const std::size_t hash = std::hash<std::string>{}(glsl)*31u + static_cast<std::size_t>(stage);
    char name[40];
    std::snprintf(name, sizeof name, "spirv-%016zx.bin", hash);
    return directory_ / name;
}

std::vector<std::uint32_t> SpirvCache::Load(ShaderStage stage, const std::string& glsl) const {
    ProgramBinaryFile file;
    std::vector<std::uint32_t> words;
    // The tests stop at the first that fails, so the fields are compared only after a successful
    // read.
    if (directory_.empty() || !ReadProgramBinaryFile(FileFor(stage, glsl), file) ||
        file.driver != compiler_ || TextOf(stage, file) != glsl ||
        file.binary.size() % sizeof(std::uint32_t) != 0) {
        return words;
    }
    words.resize(file.binary.size() / sizeof(std::uint32_t));
    // Copied because the file's bytes need not be aligned for 32-bit words.
    std::memcpy(words.data(), file.binary.data(), file.binary.size());
    if (words.front() != kSpirvMagic) {
        words.clear();
    }
    return words;
}

void SpirvCache::Store(ShaderStage stage, const std::string& glsl,
                       const std::vector<std::uint32_t>& spirv) const {
    if (directory_.empty() || spirv.empty()) {
        return;
    }
    ProgramBinaryFile file;
    file.driver = compiler_;
    (stage == ShaderStage::Vertex ? file.vertexSource : file.fragmentSource) = glsl;
    const auto* bytes = reinterpret_cast<const char*>(spirv.data());
    file.binary.assign(bytes, bytes + spirv.size() * sizeof(std::uint32_t));
    std::error_code error;
    // The error_code form keeps a failure here from throwing.
    fs::create_directories(directory_, error);
    WriteProgramBinaryFile(FileFor(stage, glsl), file);
}
