#pragma once

// Owners of the two device shaders of the per-pixel lighting paths, loaded
// from shader assembly files on the current device.

#include <cstdint>

// Vertex declaration of the bump-mapped planets (matches BumpVertex, stride
// 56): stream 0; v0 position, v1 normal (3 floats), v2 texture coordinate
// (2 floats), v3 tangent, v4 binormal (3 floats); end.
extern const std::uint32_t DotThreeDeclaration[7];

class VertexShaderHandle {
  public:
    VertexShaderHandle() = default;
    ~VertexShaderHandle();
    VertexShaderHandle(const VertexShaderHandle&) = delete;
    VertexShaderHandle& operator=(const VertexShaderHandle&) = delete;

    // Assembles `fileName` and creates the device shader with `declaration`.
    // Any shader held before is deleted first. On failure a message is shown,
    // false is returned and no shader is held.
    bool LoadShader(const char* fileName, const std::uint32_t* declaration);

    // 0 when no shader is held.
    std::uint32_t Handle() const { return handle_; }

  private:
    void Release();

    std::uint32_t handle_ = 0;
};

class PixelShaderHandle {
  public:
    PixelShaderHandle() = default;
    ~PixelShaderHandle();
    PixelShaderHandle(const PixelShaderHandle&) = delete;
    PixelShaderHandle& operator=(const PixelShaderHandle&) = delete;

    bool LoadShader(const char* fileName);

    std::uint32_t Handle() const { return handle_; }

  private:
    void Release();

    std::uint32_t handle_ = 0;
};
