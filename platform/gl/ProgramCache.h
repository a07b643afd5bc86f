#pragma once

// Linked GLSL programs by ProgramKey. Generated fixed-function stages are
// compiled once per sub-key and shared between programs; translated shader
// stages are compiled by the device when the shader is created.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/gl/FixedFunctionKey.h"
#include "platform/gl/FixedFunctionUniforms.h"
#include "platform/gl/GlObjects.h"

class ProgramCache {
  public:
    struct Entry {
        GlProgram program;
        ProgramLocations locations;
        // Versions of the uniform groups last uploaded to this program.
        std::uint32_t transformVersion = 0;
        std::uint32_t lightingVersion = 0;
        std::uint32_t vsConstVersion = 0;
        std::uint32_t psConstVersion = 0;
    };

    Entry* Find(const ProgramKey& key);
    // Builds and stores the program. vertexShader / pixelShader are the compiled
    // translated stages named by the key (0 where the key asks for fixed function).
    Entry* Build(const ProgramKey& key, GLuint vertexShader, GLuint pixelShader,
                 std::string& error);
    // Drops every program that uses the shader (it is being deleted).
    void ForgetVertexShader(std::uint32_t handle);
    void ForgetPixelShader(std::uint32_t handle);
    // Programs linked so far (grows only while new state combinations appear).
    std::uint32_t LinkCount() const { return links_; }

  private:
    GLuint FixedVertexStage(std::uint32_t packedKey, std::string& error);
    GLuint FixedFragmentStage(const ProgramKey& key, std::string& error);

    std::unordered_map<ProgramKey, Entry, ProgramKeyHash> programs_;
    std::unordered_map<std::uint32_t, GlShader> vertexStages_;
    std::unordered_map<ProgramKey, GlShader, ProgramKeyHash> fragmentStages_;
    std::uint32_t links_ = 0;
};
