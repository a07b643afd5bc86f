#pragma once

// Linked GLSL programs by ProgramKey. A program comes from the binary cache on
// disk when it holds one for the same sources and driver; otherwise it is
// linked from source and stored there. Generated fixed-function stages are
// compiled only when a program has to be linked, once per sub-key, and shared
// between programs; translated shader stages are compiled by the device when
// the shader is created.

#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/FixedFunctionUniforms.h"
#include "platform/PipelineKey.h"
#include "platform/gl/GlObjects.h"
#include "platform/gl/HeldUniforms.h"
#include "platform/gl/ProgramBinaryCache.h"

class ProgramCache {
  public:
    struct Entry {
        GlProgram program;
        ProgramLocations locations;
        HeldUniforms held;
        // Versions of the uniform groups last sent to this program: a group
        // whose version matches cannot differ from what the program holds.
        std::uint32_t transformVersion = 0;
        std::uint32_t lightingVersion = 0;
        std::uint32_t vsConstVersion = 0;
        std::uint32_t psConstVersion = 0;
    };
    // A translated stage: its GLSL text and the shader compiled from it.
    struct TranslatedStage {
        std::string_view glsl;
        GLuint shader = 0;
    };

    // Keeps programs in `directory` between runs; needs the current context.
    void UseBinaryCache(const std::filesystem::path& directory) { binaries_.Open(directory); }

    Entry* Find(const ProgramKey& key);
    // Builds and stores the program. vertex / pixel are the translated stages
    // named by the key (ignored where the key asks for fixed function).
    Entry* Build(const ProgramKey& key, const TranslatedStage& vertex, const TranslatedStage& pixel,
                 std::string& error);
    // Drops every program that uses the shader (it is being deleted).
    void ForgetVertexShader(std::uint32_t handle);
    void ForgetPixelShader(std::uint32_t handle);
    // Programs linked from source and programs loaded from the binary cache so
    // far, and the time all builds took.
    std::uint32_t LinkCount() const { return links_; }
    std::uint32_t LoadCount() const { return loads_; }
    double BuildMilliseconds() const { return buildMilliseconds_; }

  private:
    GlProgram LinkFromSource(const ProgramKey& key, const TranslatedStage& vertex,
                             const TranslatedStage& fragment, std::string& error);
    GLuint FixedVertexStage(std::uint32_t packedKey, std::string_view glsl, std::string& error);
    GLuint FixedFragmentStage(const ProgramKey& stagesOnly, std::string_view glsl,
                              std::string& error);

    ProgramBinaryCache binaries_;
    std::unordered_map<ProgramKey, Entry, ProgramKeyHash> programs_;
    std::unordered_map<std::uint32_t, GlShader> vertexStages_;
    std::unordered_map<ProgramKey, GlShader, ProgramKeyHash> fragmentStages_;
    std::uint32_t links_ = 0;
    std::uint32_t loads_ = 0;
    double buildMilliseconds_ = 0.0;
};
