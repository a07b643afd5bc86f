#include "platform/gl/GlDevice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "files/FileLocations.h"
#include "platform/StateSnapshot.h"
#include "platform/gl/GlDeviceLink.h"
#include "platform/gl/GlTexture.h"
#include "platform/gl/GlVertexBuffer.h"
#include "platform/gl/GlslCompile.h"
#include "platform/gl/MemorySurface.h"
#include "shader/ShaderProgram.h"
#include "shader/ShaderTranslate.h"

namespace {
constexpr std::uint32_t kMaxVertexBufferBytes = 256u << 20;

std::size_t Index(RenderState s) {
    return static_cast<std::size_t>(s);
}
std::size_t Index(TextureStageState s) {
    return static_cast<std::size_t>(s);
}

// GL's mat3 (column-major) that maps a column normal as the row-vector normal
// transform (inverse transpose of the upper 3x3) maps a row normal: that is
// the plain inverse of the upper 3x3, stored column by column.
std::array<float, 9> NormalMatrix(const Matrix4& m) {
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    const float c00 = e * i - f * h, c01 = c * h - b * i, c02 = b * f - c * e;
    const float c10 = f * g - d * i, c11 = a * i - c * g, c12 = c * d - a * f;
    const float c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
    const float det = a * c00 + b * c10 + c * c20;
    const float inv = std::fabs(det) > 1e-30f ? 1.0f / det : 0.0f;
    // inverse[r][c] = cRC * inv; column-major storage puts inverse[r][c] at 3c + r.
    return {c00 * inv, c10 * inv, c20 * inv, c01 * inv, c11 * inv,
            c21 * inv, c02 * inv, c12 * inv, c22 * inv};
}

std::array<float, 4> Rgba(const ColorValue& c) {
    return {c.r, c.g, c.b, c.a};
}

std::array<float, 4> UnpackArgb(std::uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f,
            static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
}

GLenum PrimitiveMode(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::PointList:
        return GL_POINTS;
    case PrimitiveType::LineList:
        return GL_LINES;
    case PrimitiveType::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveType::TriangleList:
        return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
    default:
        return GL_TRIANGLE_FAN;
    }
}

void SamplerFilters(GLuint sampler, std::uint32_t minFilter, std::uint32_t magFilter,
                    std::uint32_t mipFilter) {
    const bool minLinear = minFilter == static_cast<std::uint32_t>(TextureFilter::Linear);
    GLenum min = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mipFilter == static_cast<std::uint32_t>(TextureFilter::Point)) {
        min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    } else if (mipFilter == static_cast<std::uint32_t>(TextureFilter::Linear)) {
        min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    const GLenum mag =
        magFilter == static_cast<std::uint32_t>(TextureFilter::Linear) ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag));
}
} // namespace

struct GlDevice::SavedState {
    decltype(SnapshotOf(std::declval<GlDevice&>().TrackedState())) values;
};

GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, std::uint32_t width,
                   std::uint32_t height, Format backBufferFormat, Format depthFormat,
                   bool softwareVertexProcessing, const Caps& caps)
    : window_(window), context_(context), width_(width), height_(height),
      backBufferFormat_(backBufferFormat), depthFormat_(depthFormat),
      softwareVertexProcessing_(softwareVertexProcessing), caps_(caps),
      link_(std::make_shared<GlDeviceLink>()) {
    link_->device = this;
    for (std::size_t s = 0; s < renderStates_.size(); ++s) {
        renderStates_[s] = DefaultRenderState(static_cast<RenderState>(s));
    }
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        for (std::size_t s = 0; s < stageStates_[stage].size(); ++s) {
            stageStates_[stage][s] =
                DefaultTextureStageState(stage, static_cast<TextureStageState>(s));
        }
    }
    for (Matrix4& m : transforms_) {
        m = Matrix4::MakeIdentity();
    }
    // Direct3D starts with a white diffuse material and a white directional light.
    material_.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    for (Light& light : lights_) {
        light.type = LightType::Directional;
        light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        light.direction = {0.0f, 0.0f, 1.0f};
    }
    vertexShader_ = 0;
}

GlDevice::~GlDevice() {
    MakeCurrent();
    link_->device = nullptr;
    // Every GL name goes before the context does.
    programs_ = ProgramCache();
    vertexShaders_.clear();
    pixelShaders_.clear();
    for (GlSampler& s : samplers_) {
        s.Reset();
    }
    frame_ = FrameTargets();
    emptyVao_.Reset();
    whiteTexture_.Reset();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
}

void GlDevice::MakeCurrent() const {
    if (SDL_GL_GetCurrentContext() != context_) {
        SDL_GL_MakeCurrent(window_, context_);
    }
}

bool GlDevice::Initialise() {
    MakeCurrent();
    if (epoxy_gl_version() < 33) {
        return false;
    }
    if (!frame_.Create(width_, height_, backBufferFormat_, depthFormat_)) {
        return false;
    }
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    emptyVao_.Reset(name);
    glBindVertexArray(name);
    boundVao_ = name;

    // A stage without a texture reads opaque white.
    glGenTextures(1, &name);
    whiteTexture_.Reset(name);
    const std::uint32_t white = 0xFFFFFFFFu;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    for (std::uint32_t unit = 0; unit < kMaxTextureStages; ++unit) {
        glGenSamplers(1, &name);
        samplers_[unit].Reset(name);
        glBindSampler(unit, name);
        ApplySamplerFilters(unit);
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, whiteTexture_.Get());
        boundTextureNames_[unit] = whiteTexture_.Get();
    }
    glEnable(GL_PROGRAM_POINT_SIZE);
    glDisable(GL_PROGRAM_POINT_SIZE);
    glPointSize(1.0f);
    ApplyPipelineChanges(PipelineFromRenderStates(renderStates_, DepthUnitsPerBias()),
                         PipelineState(), true);
    appliedPipeline_ = PipelineFromRenderStates(renderStates_, DepthUnitsPerBias());
    pipelineDirty_ = false;
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    programs_.UseBinaryCache(UserCacheDirectory());
    return true;
}

void GlDevice::ApplySamplerFilters(std::uint32_t unit) {
    const auto& s = stageStates_[unit];
    SamplerFilters(samplers_[unit].Get(), s[Index(TextureStageState::MinFilter)],
                   s[Index(TextureStageState::MagFilter)], s[Index(TextureStageState::MipFilter)]);
}

float GlDevice::DepthUnitsPerBias() const {
    // One step of bias moves a surface about 5e-6 of the depth range nearer:
    // enough to win over the same surface drawn by another program, too little
    // to pull it through nearby geometry.
    return frame_.DepthBits() == 16 ? 1.0f : 84.0f;
}

// ---------------------------------------------------------------- queries

Result GlDevice::GetDeviceCaps(Caps& caps) const {
    caps = caps_;
    return kOk;
}

Result GlDevice::GetDisplayMode(DisplayMode& mode) const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    mode.width = static_cast<std::uint32_t>(std::max(w, 1));
    mode.height = static_cast<std::uint32_t>(std::max(h, 1));
    mode.format = Format::X8R8G8B8;
    return kOk;
}

// ---------------------------------------------------------------- resources

Result GlDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                    Pool /*pool*/, std::unique_ptr<VertexBuffer>& out) {
    out.reset();
    if (!IsValidVertexBufferRequest(length, fvf)) {
        return kInvalidCall;
    }
    if (length > kMaxVertexBufferBytes) {
        return kOutOfMemory;
    }
    MakeCurrent();
    GLuint name = 0;
    glGenBuffers(1, &name);
    GlBuffer buffer(name);
    InvalidateBufferBinding();
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, length, nullptr,
                 (usage & Usage::Dynamic) != 0 ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        return kOutOfMemory;
    }
    out = std::make_unique<GlVertexBuffer>(link_, std::move(buffer), length, usage, fvf);
    return kOk;
}

Result GlDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                               std::uint32_t /*usage*/, Format format, Pool /*pool*/,
                               std::unique_ptr<Texture>& out) {
    out.reset();
    if (!IsValidTextureRequest(width, height, format)) {
        return kInvalidCall;
    }
    const std::uint32_t chain = FullChainLength(width, height);
    if (levels == 0 || levels > chain) {
        levels = chain;
    }
    MakeCurrent();
    GLuint name = 0;
    glGenTextures(1, &name);
    GlTextureName texture(name);
    InvalidateTextureBinding(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage")) {
        // One allocation for the whole chain (level by level, Mesa allocates
        // a guessed chain first and may allocate again).
        glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(levels), GL_RGBA8,
                       static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    } else {
        for (std::uint32_t level = 0; level < levels; ++level) {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8,
                         static_cast<GLsizei>(std::max(1u, width >> level)),
                         static_cast<GLsizei>(std::max(1u, height >> level)), 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, nullptr);
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    if (format != Format::A8R8G8B8) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    if (glGetError() == GL_OUT_OF_MEMORY) {
        return kOutOfMemory;
    }
    out = std::make_unique<GlTexture>(link_, std::move(texture), width, height, levels, format);
    return kOk;
}

Result GlDevice::CreateImageSurface(std::uint32_t width, std::uint32_t height, Format format,
                                    std::unique_ptr<Surface>& out) {
    out.reset();
    if (!IsValidImageSurface(width, height, format)) {
        return kInvalidCall;
    }
    out = std::make_unique<MemorySurface>(width, height, format);
    return kOk;
}

Result GlDevice::GetFrontBuffer(Surface* destination) {
    auto* surface = dynamic_cast<MemorySurface*>(destination);
    if (surface == nullptr || surface->Locked()) {
        return kInvalidCall;
    }
    DisplayMode mode;
    GetDisplayMode(mode);
    if (surface->Width() != mode.width || surface->Height() != mode.height) {
        return kInvalidCall;
    }
    MakeCurrent();
    frame_.ReadPresented(mode.width, mode.height, surface->Pixels());
    return kOk;
}

// ---------------------------------------------------------------- shaders

Result GlDevice::CreateVertexShader(const std::uint32_t* declaration, const ShaderProgram& program,
                                    std::uint32_t* handle, std::uint32_t usage) {
    if (handle == nullptr) {
        return kInvalidCall;
    }
    *handle = 0;
    const bool software = softwareVertexProcessing_ || (usage & Usage::SoftwareProcessing) != 0;
    if (caps_.vertexShaderVersion < 0x0101 && !software) {
        return kInvalidCall;
    }
    VertexShaderRecord record;
    if (!LayoutFromDeclaration(declaration, kMaxDeclarationTokens, record.layout)) {
        return kInvalidCall;
    }
    std::string glslText;
    std::string error;
    if (!TranslateVertexShader(program, glslText, error)) {
        return kFail;
    }
    MakeCurrent();
    record.shader = CompileGlslStage(GL_VERTEX_SHADER, glslText, error);
    if (!record.shader) {
        return kFail;
    }
    record.glsl = std::move(glslText);
    const std::uint32_t id = nextShaderHandle_;
    nextShaderHandle_ += 2;
    record.layout.id = id;
    vertexShaders_.emplace(id, std::move(record));
    *handle = id;
    return kOk;
}

Result GlDevice::DeleteVertexShader(std::uint32_t handle) {
    const auto it = vertexShaders_.find(handle);
    if (it == vertexShaders_.end()) {
        return kInvalidCall;
    }
    MakeCurrent();
    programs_.ForgetVertexShader(handle);
    program_ = nullptr;
    programDirty_ = true;
    boundProgram_ = ~0u;
    if (vertexShader_ == handle) {
        vertexShader_ = 0;
    }
    vertexShaders_.erase(it);
    return kOk;
}

Result GlDevice::CreatePixelShader(const ShaderProgram& program, std::uint32_t* handle) {
    if (handle == nullptr) {
        return kInvalidCall;
    }
    *handle = 0;
    if (caps_.pixelShaderVersion < 0x0101 ||
        ((static_cast<std::uint32_t>(program.versionMajor) << 8) | program.versionMinor) >
            caps_.pixelShaderVersion) {
        return kInvalidCall;
    }
    std::string glslText;
    std::string error;
    if (!TranslatePixelShader(program, glslText, error)) {
        return kFail;
    }
    MakeCurrent();
    PixelShaderRecord record;
    record.shader = CompileGlslStage(GL_FRAGMENT_SHADER, glslText, error);
    if (!record.shader) {
        return kFail;
    }
    record.glsl = std::move(glslText);
    const std::uint32_t id = nextShaderHandle_;
    nextShaderHandle_ += 2;
    record.id = id;
    pixelShaders_.emplace(id, std::move(record));
    *handle = id;
    return kOk;
}

Result GlDevice::DeletePixelShader(std::uint32_t handle) {
    const auto it = pixelShaders_.find(handle);
    if (it == pixelShaders_.end()) {
        return kInvalidCall;
    }
    MakeCurrent();
    programs_.ForgetPixelShader(handle);
    program_ = nullptr;
    programDirty_ = true;
    boundProgram_ = ~0u;
    if (pixelShader_ == handle) {
        pixelShader_ = 0;
    }
    pixelShaders_.erase(it);
    return kOk;
}

Result GlDevice::SetVertexShaderConstant(std::uint32_t reg, const void* data, std::uint32_t count) {
    if (!IsValidConstantRange(reg, data, count, kVertexShaderConstants)) {
        return kInvalidCall;
    }
    const auto* values = static_cast<const float*>(data);
    std::copy(values, values + count * 4, vsConstants_.begin() + reg * 4);
    ++vsConstVersion_;
    return kOk;
}

Result GlDevice::SetPixelShaderConstant(std::uint32_t reg, const void* data, std::uint32_t count) {
    if (!IsValidConstantRange(reg, data, count, kPixelShaderConstants)) {
        return kInvalidCall;
    }
    const auto* values = static_cast<const float*>(data);
    // Pixel shader 1.x constants live in [-1, 1].
    for (std::uint32_t i = 0; i < count * 4; ++i) {
        psConstants_[reg * 4 + i] = std::clamp(values[i], -1.0f, 1.0f);
    }
    ++psConstVersion_;
    return kOk;
}

Result GlDevice::SetVertexShader(std::uint32_t fvfOrHandle) {
    if (fvfOrHandle == vertexShader_) {
        return kOk;
    }
    if (IsShaderHandle(fvfOrHandle)) {
        if (vertexShaders_.find(fvfOrHandle) == vertexShaders_.end()) {
            return kInvalidCall;
        }
    } else if (!LayoutFromFvf(fvfOrHandle, fvfLayout_)) {
        return kInvalidCall;
    }
    vertexShader_ = fvfOrHandle;
    programDirty_ = true;
    return kOk;
}

Result GlDevice::SetPixelShader(std::uint32_t handle) {
    if (handle == pixelShader_) {
        return kOk;
    }
    if (handle != 0 && pixelShaders_.find(handle) == pixelShaders_.end()) {
        return kInvalidCall;
    }
    pixelShader_ = handle;
    programDirty_ = true;
    return kOk;
}

// ---------------------------------------------------------------- states

Result GlDevice::SetRenderState(RenderState state, std::uint32_t value) {
    if (Index(state) >= renderStates_.size() || !IsValidRenderState(state, value)) {
        return kInvalidCall;
    }
    std::uint32_t& slot = renderStates_[Index(state)];
    if (slot == value) {
        return kOk;
    }
    slot = value;
    switch (state) {
    case RenderState::Lighting:
    case RenderState::NormalizeNormals:
        programDirty_ = true;
        break;
    case RenderState::Ambient:
        lightDirty_ = true;
        break;
    default:
        pipelineDirty_ = true;
        break;
    }
    return kOk;
}

Result GlDevice::GetRenderState(RenderState state, std::uint32_t& value) const {
    if (Index(state) >= renderStates_.size()) {
        return kInvalidCall;
    }
    value = renderStates_[Index(state)];
    return kOk;
}

Result GlDevice::SetTextureStageState(std::uint32_t stage, TextureStageState state,
                                      std::uint32_t value) {
    if (!IsValidTextureStage(stage) || Index(state) >= stageStates_[0].size() ||
        !IsValidTextureStageState(state, value)) {
        return kInvalidCall;
    }
    std::uint32_t& slot = stageStates_[stage][Index(state)];
    if (slot == value) {
        return kOk;
    }
    slot = value;
    switch (state) {
    case TextureStageState::MinFilter:
    case TextureStageState::MagFilter:
    case TextureStageState::MipFilter:
        MakeCurrent();
        ApplySamplerFilters(stage);
        break;
    default:
        programDirty_ = true;
        break;
    }
    return kOk;
}

Result GlDevice::SetTexture(std::uint32_t stage, Texture* texture) {
    if (!IsValidTextureStage(stage)) {
        return kInvalidCall;
    }
    GlTexture* glTexture = nullptr;
    if (texture != nullptr) {
        // Only textures of this device: another context's names mean nothing here.
        glTexture = dynamic_cast<GlTexture*>(texture);
        if (glTexture == nullptr || glTexture->Link() != link_.get()) {
            return kInvalidCall;
        }
    }
    if (textures_[stage] != glTexture) {
        textures_[stage] = glTexture;
        texturesDirty_ |= 1u << stage;
    }
    return kOk;
}

Result GlDevice::SetTransform(TransformState state, const Matrix4& matrix) {
    if (!IsValidTransformState(state)) {
        return kInvalidCall;
    }
    transforms_[static_cast<std::size_t>(state)] = matrix;
    transformsDirty_ = true;
    if (state == TransformState::View) {
        lightDirty_ = true;
    }
    return kOk;
}

Result GlDevice::GetTransform(TransformState state, Matrix4& matrix) const {
    if (!IsValidTransformState(state)) {
        return kInvalidCall;
    }
    matrix = transforms_[static_cast<std::size_t>(state)];
    return kOk;
}

Result GlDevice::SetMaterial(const Material& material) {
    material_ = material;
    lightDirty_ = true;
    return kOk;
}

Result GlDevice::SetLight(std::uint32_t index, const Light& light) {
    if (!IsValidLight(index, light)) {
        return kInvalidCall;
    }
    if (index == 0) {
        if ((lights_[0].type == LightType::Directional) != (light.type == LightType::Directional)) {
            programDirty_ = true;
        }
        lightDirty_ = true;
    }
    lights_[index] = light;
    return kOk;
}

Result GlDevice::LightEnable(std::uint32_t index, bool enable) {
    if (!IsValidLightIndex(index)) {
        return kInvalidCall;
    }
    if (lightEnabled_[index] != enable) {
        lightEnabled_[index] = enable;
        if (index == 0) {
            programDirty_ = true;
        }
    }
    return kOk;
}

// ---------------------------------------------------------------- drawing

Result GlDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) {
    if (!IsValidStreamSource(stream, buffer != nullptr, stride)) {
        return kInvalidCall;
    }
    GlVertexBuffer* glBuffer = nullptr;
    if (buffer != nullptr) {
        glBuffer = dynamic_cast<GlVertexBuffer*>(buffer);
        if (glBuffer == nullptr || glBuffer->Link() != link_.get()) {
            return kInvalidCall;
        }
    }
    streamBuffer_ = glBuffer;
    streamStride_ = glBuffer != nullptr ? stride : 0;
    return kOk;
}

void GlDevice::UpdateDerivedTransforms() {
    const Matrix4& world = transforms_[static_cast<std::size_t>(TransformState::World)];
    const Matrix4& view = transforms_[static_cast<std::size_t>(TransformState::View)];
    const Matrix4& projection = transforms_[static_cast<std::size_t>(TransformState::Projection)];
    uniforms_.worldView = world * view;
    uniforms_.worldViewProj = uniforms_.worldView * projection;
    uniforms_.normalMatrix = NormalMatrix(uniforms_.worldView);
    transformsDirty_ = false;
    ++transformVersion_;
}

void GlDevice::UpdateDerivedLight() {
    const Light& light = lights_[0];
    const Matrix4& v = transforms_[static_cast<std::size_t>(TransformState::View)];
    uniforms_.ambient = UnpackArgb(renderStates_[Index(RenderState::Ambient)]);
    uniforms_.materialDiffuse = Rgba(material_.diffuse);
    uniforms_.materialAmbient = Rgba(material_.ambient);
    uniforms_.materialEmissive = Rgba(material_.emissive);
    uniforms_.lightDiffuse = Rgba(light.diffuse);
    uniforms_.lightAmbient = Rgba(light.ambient);
    const Vector3& p = light.position;
    uniforms_.lightPosition = {p.x * v.m[0][0] + p.y * v.m[1][0] + p.z * v.m[2][0] + v.m[3][0],
                               p.x * v.m[0][1] + p.y * v.m[1][1] + p.z * v.m[2][1] + v.m[3][1],
                               p.x * v.m[0][2] + p.y * v.m[1][2] + p.z * v.m[2][2] + v.m[3][2]};
    const Vector3& d = light.direction;
    float dx = d.x * v.m[0][0] + d.y * v.m[1][0] + d.z * v.m[2][0];
    float dy = d.x * v.m[0][1] + d.y * v.m[1][1] + d.z * v.m[2][1];
    float dz = d.x * v.m[0][2] + d.y * v.m[1][2] + d.z * v.m[2][2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float inv = length > 0.0f ? -1.0f / length : 0.0f;
    uniforms_.lightDirection = {dx * inv, dy * inv, dz * inv};
    uniforms_.lightAttenuation = {light.attenuation0, light.attenuation1, light.attenuation2,
                                  light.range};
    lightDirty_ = false;
    ++lightingVersion_;
}

bool GlDevice::ResolveProgram() {
    ProgramKey key;
    if (IsShaderHandle(vertexShader_)) {
        key.vertexShader = vertexShader_;
    } else {
        FixedVertexKey v;
        v.hasNormal = fvfLayout_.hasNormal;
        v.hasDiffuse = fvfLayout_.hasDiffuse;
        v.hasSpecular = fvfLayout_.hasSpecular;
        v.texCoordSets = fvfLayout_.texCoordSets;
        v.lighting = renderStates_[Index(RenderState::Lighting)] != 0;
        if (v.lighting) {
            if (lightEnabled_[0]) {
                v.light = lights_[0].type == LightType::Directional ? 1 : 2;
            }
            v.normalizeNormals = renderStates_[Index(RenderState::NormalizeNormals)] != 0;
        }
        key.fixedVertex = v.Pack();
    }
    if (pixelShader_ != 0) {
        key.pixelShader = pixelShader_;
    } else {
        // A disabled colour operation ends the cascade.
        for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
            const auto& s = stageStates_[stage];
            if (s[Index(TextureStageState::ColorOp)] ==
                static_cast<std::uint32_t>(TextureOp::Disable)) {
                break;
            }
            StageKey k;
            k.colorOp = s[Index(TextureStageState::ColorOp)];
            k.colorArg1 = s[Index(TextureStageState::ColorArg1)];
            k.colorArg2 = s[Index(TextureStageState::ColorArg2)];
            k.alphaOp = s[Index(TextureStageState::AlphaOp)];
            k.alphaArg1 = s[Index(TextureStageState::AlphaArg1)];
            k.alphaArg2 = s[Index(TextureStageState::AlphaArg2)];
            key.stages[stage] = k.Pack();
            key.stageCount = stage + 1;
        }
    }
    ProgramCache::Entry* entry = ProgramFor(key);
    if (entry == nullptr) {
        return false;
    }
    if (saved_ != nullptr) {
        PrepareLightVariants(key);
    }
    program_ = entry;
    programDirty_ = false;
    return true;
}

ProgramCache::Entry* GlDevice::ProgramFor(const ProgramKey& key) {
    ProgramCache::Entry* entry = programs_.Find(key);
    if (entry != nullptr) {
        return entry;
    }
    ProgramCache::TranslatedStage vertex;
    ProgramCache::TranslatedStage pixel;
    if (key.vertexShader != 0) {
        const VertexShaderRecord& record = vertexShaders_.at(key.vertexShader);
        vertex = {record.glsl, record.shader.Get()};
    }
    if (key.pixelShader != 0) {
        const PixelShaderRecord& record = pixelShaders_.at(key.pixelShader);
        pixel = {record.glsl, record.shader.Get()};
    }
    std::string error;
    entry = programs_.Build(key, vertex, pixel, error);
    boundProgram_ = ~0u;
    if (entry == nullptr) {
        SDL_Log("Orvanta device: program failed: %s", error.c_str());
    }
    return entry;
}

void GlDevice::PrepareLightVariants(const ProgramKey& key) {
    // A lit draw inherits light 0 from whoever set it last, and which draw
    // that was can change from frame to frame (a culled body skips its
    // light), so a prepared lit draw makes its program for every kind of
    // light 0: off, directional and point.
    FixedVertexKey vertex = FixedVertexKey::Unpack(key.fixedVertex);
    if (key.vertexShader != 0 || !vertex.lighting) {
        return;
    }
    for (std::uint32_t light = 0; light <= 2; ++light) {
        vertex.light = light;
        ProgramKey variant = key;
        variant.fixedVertex = vertex.Pack();
        ProgramFor(variant);
    }
}

void GlDevice::UploadUniforms() {
    ProgramCache::Entry& e = *program_;
    const ProgramLocations& l = e.locations;
    if (e.transformVersion != transformVersion_) {
        e.transformVersion = transformVersion_;
        if (l.worldViewProj >= 0) {
            glUniformMatrix4fv(l.worldViewProj, 1, GL_FALSE, uniforms_.worldViewProj.Data());
        }
        if (l.worldView >= 0) {
            glUniformMatrix4fv(l.worldView, 1, GL_FALSE, uniforms_.worldView.Data());
        }
        if (l.normalMatrix >= 0) {
            glUniformMatrix3fv(l.normalMatrix, 1, GL_FALSE, uniforms_.normalMatrix.data());
        }
    }
    if (e.lightingVersion != lightingVersion_ && l.ambient >= 0) {
        e.lightingVersion = lightingVersion_;
        glUniform4fv(l.ambient, 1, uniforms_.ambient.data());
        glUniform4fv(l.materialDiffuse, 1, uniforms_.materialDiffuse.data());
        glUniform4fv(l.materialAmbient, 1, uniforms_.materialAmbient.data());
        glUniform4fv(l.materialEmissive, 1, uniforms_.materialEmissive.data());
        glUniform4fv(l.lightDiffuse, 1, uniforms_.lightDiffuse.data());
        glUniform4fv(l.lightAmbient, 1, uniforms_.lightAmbient.data());
        glUniform3fv(l.lightPosition, 1, uniforms_.lightPosition.data());
        glUniform3fv(l.lightDirection, 1, uniforms_.lightDirection.data());
        glUniform4fv(l.lightAttenuation, 1, uniforms_.lightAttenuation.data());
    }
    if (e.vsConstVersion != vsConstVersion_ && l.vsConst >= 0) {
        e.vsConstVersion = vsConstVersion_;
        glUniform4fv(l.vsConst, kVertexShaderConstants, vsConstants_.data());
    }
    if (e.psConstVersion != psConstVersion_ && l.psConst >= 0) {
        e.psConstVersion = psConstVersion_;
        glUniform4fv(l.psConst, kPixelShaderConstants, psConstants_.data());
    }
}

void GlDevice::ApplyPipelineState() {
    const PipelineState wanted = PipelineFromRenderStates(renderStates_, DepthUnitsPerBias());
    ApplyPipelineChanges(wanted, appliedPipeline_, false);
    appliedPipeline_ = wanted;
    pipelineDirty_ = false;
}

void GlDevice::ApplyTextures() {
    std::uint32_t dirty = texturesDirty_;
    texturesDirty_ = 0;
    while (dirty != 0) {
        const auto unit = static_cast<std::uint32_t>(__builtin_ctz(dirty));
        dirty &= dirty - 1;
        const GLuint name =
            textures_[unit] != nullptr ? textures_[unit]->Name() : whiteTexture_.Get();
        if (boundTextureNames_[unit] != name) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, name);
            boundTextureNames_[unit] = name;
        }
    }
}

bool GlDevice::BindVertexInput(std::uint64_t firstVertex, std::uint64_t vertexCount) {
    const VertexLayout& layout = IsShaderHandle(vertexShader_)
                                     ? vertexShaders_.find(vertexShader_)->second.layout
                                     : fvfLayout_;
    // Every byte the draw reads must lie inside the buffer.
    if (!DrawFitsBuffer(firstVertex, vertexCount, streamStride_, layout.size,
                        streamBuffer_->Length())) {
        return false;
    }
    bool created = false;
    const GLuint vao = streamBuffer_->VertexArrayFor(layout.id, streamStride_, created);
    if (created || vao != boundVao_) {
        glBindVertexArray(vao);
        boundVao_ = vao;
    }
    if (created) {
        glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_->Name());
        boundArrayBuffer_ = streamBuffer_->Name();
        for (std::uint32_t i = 0; i < layout.count; ++i) {
            const VertexAttribute& a = layout.attributes[i];
            glEnableVertexAttribArray(a.location);
            glVertexAttribPointer(
                a.location, a.components, a.type, a.normalized, static_cast<GLsizei>(streamStride_),
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a.offset)));
        }
    }
    return true;
}

Result GlDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                               std::uint32_t primitiveCount) {
    if (!IsValidPrimitiveType(type)) {
        return kInvalidCall;
    }
    if (primitiveCount == 0) {
        return kOk;
    }
    const std::uint64_t vertexCount = PrimitiveVertexCount(type, primitiveCount);
    if (streamBuffer_ == nullptr || streamBuffer_->Locked() || vertexShader_ == 0) {
        return kInvalidCall;
    }
    MakeCurrent();
    if (!BindVertexInput(startVertex, vertexCount)) {
        return kInvalidCall;
    }
    if (programDirty_ || program_ == nullptr) {
        if (!ResolveProgram()) {
            return kFail;
        }
    }
    if (saved_ != nullptr) {
        return kOk; // preparing: the program exists now
    }
    const GLuint programName = program_->program.Get();
    if (boundProgram_ != programName) {
        glUseProgram(programName);
        boundProgram_ = programName;
    }
    if (transformsDirty_) {
        UpdateDerivedTransforms();
    }
    if (lightDirty_) {
        UpdateDerivedLight();
    }
    UploadUniforms();
    if (pipelineDirty_) {
        ApplyPipelineState();
    }
    if (texturesDirty_ != 0) {
        ApplyTextures();
    }
    glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex),
                 static_cast<GLsizei>(vertexCount));
    return kOk;
}

// ---------------------------------------------------------------- frame

Result GlDevice::Clear(std::uint32_t flags, std::uint32_t color, float z,
                       std::uint32_t /*stencil*/) {
    if (!IsValidClearFlags(flags)) {
        return kInvalidCall;
    }
    MakeCurrent();
    GLbitfield mask = 0;
    if (flags & ClearFlags::Target) {
        const auto c = UnpackArgb(color);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearFlags::ZBuffer) {
        // Clear writes depth whatever ZWRITEENABLE says.
        glClearDepth(std::clamp(static_cast<double>(z), 0.0, 1.0));
        if (!appliedPipeline_.depthWrite) {
            glDepthMask(GL_TRUE);
        }
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
    if ((flags & ClearFlags::ZBuffer) && !appliedPipeline_.depthWrite) {
        glDepthMask(GL_FALSE);
    }
    return kOk;
}

Result GlDevice::BeginScene() {
    if (inScene_) {
        return kInvalidCall;
    }
    inScene_ = true;
    return kOk;
}

Result GlDevice::EndScene() {
    if (!inScene_) {
        return kInvalidCall;
    }
    inScene_ = false;
    return kOk;
}

Result GlDevice::Present() {
    MakeCurrent();
    frame_.Present(window_);
    return kOk;
}

Result GlDevice::BeginPrepare() {
    if (saved_ != nullptr) {
        return kInvalidCall;
    }
    saved_ = std::make_unique<SavedState>(SavedState{TrackedState()});
    return kOk;
}

Result GlDevice::EndPrepare() {
    if (saved_ == nullptr) {
        return kInvalidCall;
    }
    TrackedState() = saved_->values;
    saved_.reset();
    // Everything derived from the state is out of date.
    programDirty_ = pipelineDirty_ = transformsDirty_ = lightDirty_ = true;
    texturesDirty_ = (1u << kMaxTextureStages) - 1;
    ++vsConstVersion_;
    ++psConstVersion_;
    MakeCurrent();
    for (std::uint32_t unit = 0; unit < kMaxTextureStages; ++unit) {
        ApplySamplerFilters(unit);
    }
    return kOk;
}

// ---------------------------------------------------------------- bookkeeping

void GlDevice::ForgetVertexBuffer(const GlVertexBuffer* buffer) {
    MakeCurrent();
    if (streamBuffer_ == buffer) {
        streamBuffer_ = nullptr;
        streamStride_ = 0;
    }
    if (saved_ != nullptr && std::get<GlVertexBuffer*>(saved_->values) == buffer) {
        std::get<GlVertexBuffer*>(saved_->values) = nullptr;
    }
    // Its vertex arrays and buffer are deleted next; GL falls back to no binding.
    glBindVertexArray(emptyVao_.Get());
    boundVao_ = emptyVao_.Get();
    boundArrayBuffer_ = ~0u;
}

void GlDevice::ForgetTexture(const GlTexture* texture) {
    MakeCurrent();
    for (std::uint32_t unit = 0; unit < kMaxTextureStages; ++unit) {
        if (textures_[unit] == texture) {
            textures_[unit] = nullptr;
            texturesDirty_ |= 1u << unit;
        }
        if (saved_ != nullptr && std::get<decltype(textures_)>(saved_->values)[unit] == texture) {
            std::get<decltype(textures_)>(saved_->values)[unit] = nullptr;
        }
        if (boundTextureNames_[unit] == texture->Name()) {
            boundTextureNames_[unit] = ~0u;
            texturesDirty_ |= 1u << unit;
        }
    }
}
