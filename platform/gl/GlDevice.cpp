/*
 * Carries out draws, clears, presents and resource creation with OpenGL calls. Draw receives the
 * full state along with flags for what changed, and touches only the GL state those flags name,
 * apart from what the device itself marked as stale. To skip redundant calls the device remembers
 * what is bound and applied, so code that changes a binding directly must update or invalidate
 * that record. Initialise has to succeed before anything is drawn. The first Draw or Clear after a
 * Present begins a new frame, and the methods that issue GL calls make the context current first
 * or rely on a caller that did.
 */
#include "platform/gl/GlDevice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "files/FileLocations.h"
#include "platform/FixedFunctionValues.h"
#include "platform/MemorySurface.h"
#include "platform/gl/GlDeviceLink.h"
#include "platform/gl/GlGpuFrameTimer.h"
#include "platform/gl/GlTexture.h"
#include "platform/gl/GlVertexBuffer.h"
#include "platform/gl/GlslCompile.h"
#include "shader/ShaderProgram.h"
#include "shader/ShaderTranslate.h"

namespace {
// 256 shifted left by 20 is 268,435,456 bytes; a longer request is refused before any GL call is
// made.
constexpr std::uint32_t kMaxVertexBufferBytes = 256u << 20;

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

// GL folds the minification and mipmap filters into one value, while magnification has no mipmap
// variant. Linear minification with point mipmaps gives GL_LINEAR_MIPMAP_NEAREST; a mip filter
// that is neither point nor linear leaves mipmaps unused.
SamplerFilters FiltersFor(std::uint32_t minFilter, std::uint32_t magFilter,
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
    return {min, mag};
}
} // namespace

// The constructor makes no GL calls; Initialise does that work and can report failure. The link is
// shared with the buffers and textures created here and leads them back to this device.
GlDevice::GlDevice(SDL_Window* window, SDL_GLContext context, std::uint32_t width,
                   std::uint32_t height, Format backBufferFormat, Format depthFormat)
    : window_(window), context_(context), width_(width), height_(height),
      backBufferFormat_(backBufferFormat), depthFormat_(depthFormat),
      link_(std::make_shared<GlDeviceLink>()) {
    link_->device = this;
}

GlDevice::~GlDevice() {
    MakeCurrent();
    // Buffers and textures may still hold the link after the device is gone; the null pointer
    // tells them so.
    link_->device = nullptr;
    // Every GL name goes before the context does.
    programs_ = ProgramCache();
    vertexShaders_.clear();
    pixelShaders_.clear();
    for (GlSampler& s : samplers_) {
        s.Reset();
    }
    // Members are destroyed only after this body has run, when the context no longer exists.
    // Assigning empty objects and resetting the names releases them while GL can still delete
    // them.
    frame_ = FrameTargets();
    emptyVao_.Reset();
    whiteTexture_.Reset();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
}

// Asking first avoids a needless context switch, as nearly every entry point calls this.
void GlDevice::MakeCurrent() const {
    if (SDL_GL_GetCurrentContext() != context_) {
        SDL_GL_MakeCurrent(window_, context_);
    }
}

// Returns false when the context is older than OpenGL 3.3, the frame targets cannot be made or a
// GL error was raised. Drawing relies on the samplers, white texture and pipeline record set up
// here.
bool GlDevice::Initialise() {
    MakeCurrent();
    // The version is encoded as major * 10 + minor, so 33 means 3.3, the version that brought
    // sampler objects and texture swizzles into core. The query needs the current context set
    // above.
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
    BindTexture(0, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    // With a single level as the whole chain, the texture is complete under the mipmapping filters
    // too; otherwise the sampler could make it read black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A sampler object overrides the filters stored in the texture, so one texture can be filtered
    // differently on two stages. Binding through BindTexture keeps the record of bound names in
    // step with GL.
    for (std::uint32_t unit = 0; unit < kMaxTextureStages; ++unit) {
        glGenSamplers(1, &name);
        samplers_[unit].Reset(name);
        glBindSampler(unit, name);
        BindTexture(unit, whiteTexture_.Get());
    }
    glEnable(GL_PROGRAM_POINT_SIZE);
    glDisable(GL_PROGRAM_POINT_SIZE);
    glPointSize(1.0f);
    // From here on appliedPipeline_ describes GL's raster state: Draw works out its changes
    // against it, and Clear reads the depth write setting from it.
    appliedPipeline_ = PipelineFromRaster(RasterKey(), DepthUnitsPerBias());
    ApplyPipelineChanges(appliedPipeline_, PipelineState(), true);
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    programs_.UseBinaryCache(UserCacheDirectory());
    return true;
}

// Stage and texture unit share the same number. samplerFilters_ holds what the sampler was last
// given, so a change of just one filter costs one GL call.
void GlDevice::ApplySamplerFilters(std::uint32_t unit, const DeviceState& state) {
    const SamplerFilters wanted = FiltersFor(state.Stage(unit, TextureStageState::MinFilter),
                                             state.Stage(unit, TextureStageState::MagFilter),
                                             state.Stage(unit, TextureStageState::MipFilter));
    SamplerFilters& held = samplerFilters_[unit];
    const GLuint sampler = samplers_[unit].Get();
    if (wanted.min != held.min) {
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(wanted.min));
    }
    if (wanted.mag != held.mag) {
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(wanted.mag));
    }
    held = wanted;
}

// A 24-bit buffer has 16,777,216 steps, and 84 of them come to about 0.000005 of the range. One
// step of a 16-bit buffer is already larger, about 0.000015, so a single unit is used there.
float GlDevice::DepthUnitsPerBias() const {
    // One step of bias moves a surface about 5e-6 of the depth range nearer:
    // enough to win over the same surface drawn by another program, too little
    // to pull it through nearby geometry.
    return frame_.DepthBits() == 16 ? 1.0f : 84.0f;
}

// ---------------------------------------------------------------- queries

DisplayMode GlDevice::Display() const {
    // The frame's size: the window's drawable size when the frame began.
    return {frame_.Width(), frame_.Height(), Format::X8R8G8B8};
}

// ---------------------------------------------------------------- resources

Result GlDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                    Pool /*pool*/, std::unique_ptr<VertexBuffer>& out) {
    if (length > kMaxVertexBufferBytes) {
        return kOutOfMemory;
    }
    MakeCurrent();
    GLuint name = 0;
    glGenBuffers(1, &name);
    GlBuffer buffer(name);
    BindArrayBuffer(name);
    // The null pointer reserves the storage without filling it; the contents are undefined until
    // something is written.
    glBufferData(GL_ARRAY_BUFFER, length, nullptr,
                 (usage & Usage::Dynamic) != 0 ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        return kOutOfMemory;
    }
    out = std::make_unique<GlVertexBuffer>(link_, std::move(buffer), length, usage, fvf);
    return kOk;
}

// Whatever the requested format, the texture is stored as RGBA8. `levels` must be at least 1,
// because the highest level is set to levels - 1.
Result GlDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                               std::uint32_t /*usage*/, Format format, Pool /*pool*/,
                               std::unique_ptr<Texture>& out) {
    MakeCurrent();
    GLuint name = 0;
    glGenTextures(1, &name);
    GlTextureName texture(name);
    BindTextureForTransfer(name);
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage")) {
        // One allocation for the whole chain (level by level, Mesa allocates
        // a guessed chain first and may allocate again).
        glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(levels), GL_RGBA8,
                       static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    } else {
        // Each level halves both sides but never goes below one texel: level 5 of a 64x16 texture
        // is 2x1, since 16 >> 5 would be 0.
        for (std::uint32_t level = 0; level < levels; ++level) {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8,
                         static_cast<GLsizei>(std::max(1u, width >> level)),
                         static_cast<GLsizei>(std::max(1u, height >> level)), 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, nullptr);
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Limits sampling to the levels that exist. A chain that stops before 1x1 would otherwise
    // count as incomplete when allocated level by level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    // The storage has an alpha channel even if the format has none, so the swizzle makes shaders
    // read 1 instead of the stored byte.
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
    out = std::make_unique<MemorySurface>(width, height, format);
    return kOk;
}

// The cast is unchecked: the destination must be a MemorySurface, such as CreateImageSurface
// returns, with room for 4 bytes per pixel of the presented frame.
Result GlDevice::ReadFrontBuffer(Surface& destination) {
    auto& surface = static_cast<MemorySurface&>(destination);
    MakeCurrent();
    frame_.ReadPresented(surface.Pixels());
    return kOk;
}

// ---------------------------------------------------------------- shaders

Result GlDevice::CreateVertexShader(std::uint32_t handle, const VertexDeclaration& declaration,
                                    const ShaderProgram& program) {
    VertexShaderRecord record;
    record.layout = LayoutFromDeclaration(declaration);
    // The handle serves as layout id, by which BindVertexInput looks up vertex arrays and
    // DeleteShader recognises the layout in use.
    record.layout.id = handle;
    std::string error;
    if (!TranslateVertexShader(program, record.glsl, error)) {
        return kFail;
    }
    MakeCurrent();
    record.shader = CompileGlslStage(GL_VERTEX_SHADER, record.glsl, error);
    if (!record.shader) {
        return kFail;
    }
    // The record keeps the GLSL text beside the compiled stage, as ProgramFor passes both on when
    // it builds a program. Nothing is stored when translation or compilation fails.
    vertexShaders_.emplace(handle, std::move(record));
    return kOk;
}

Result GlDevice::CreatePixelShader(std::uint32_t handle, const ShaderProgram& program) {
    PixelShaderRecord record;
    std::string error;
    if (!TranslatePixelShader(program, record.glsl, error)) {
        return kFail;
    }
    MakeCurrent();
    record.shader = CompileGlslStage(GL_FRAGMENT_SHADER, record.glsl, error);
    if (!record.shader) {
        return kFail;
    }
    pixelShaders_.emplace(handle, std::move(record));
    return kOk;
}

// The handle is passed to both kinds of shader, and erasing one that is absent does nothing. The
// cached programs are dropped first, then the pointers and names that could refer to them.
void GlDevice::DeleteShader(std::uint32_t handle) {
    MakeCurrent();
    programs_.ForgetVertexShader(handle);
    programs_.ForgetPixelShader(handle);
    program_ = nullptr;
    // ~0u stands for no known program, which makes the next draw call glUseProgram even if GL
    // hands out the same name again.
    boundProgram_ = ~0u;
    // layout_ may point into the shader record erased below, so it is cleared first and looked up
    // again by the next draw.
    if (layout_ != nullptr && layout_->id == handle) {
        layout_ = nullptr;
    }
    vertexShaders_.erase(handle);
    pixelShaders_.erase(handle);
}

// Uniform values belong to each program, so a change cannot be sent to all at once. Raising the
// version marks every program as out of date, and UploadUniforms catches each one up when it is
// next used.
void GlDevice::UpdateDerivedTransforms(const DeviceState& state) {
    DeriveTransforms(state, uniforms_);
    ++transformVersion_;
}

void GlDevice::UpdateDerivedLight(const DeviceState& state) {
    DeriveLighting(state, uniforms_);
    ++lightingVersion_;
}

// Returns the cached program or builds it on the first request; null means the build failed.
// Shader handles in the key must have been created and not deleted, as `at` throws for an unknown
// one.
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
    // Building may leave another program in use, so the record is invalidated whether or not the
    // build succeeded.
    boundProgram_ = ~0u;
    if (entry == nullptr) {
        SDL_Log("Orvanta device: program failed: %s", error.c_str());
    }
    return entry;
}

// The program must already be in use, since uniform calls act on the current one. If it last drew
// at transform version 5 and others have moved the count to 7, it gets the current values once,
// not each step between.
void GlDevice::UploadUniforms(const DeviceState& state) {
    ProgramCache::Entry& e = *program_;
    const ProgramLocations& l = e.locations;
    if (e.transformVersion != transformVersion_) {
        e.transformVersion = transformVersion_;
        e.held.SendTransforms(l, uniforms_);
    }
    if (e.lightingVersion != lightingVersion_) {
        e.lightingVersion = lightingVersion_;
        e.held.SendLighting(l, uniforms_);
    }
    if (e.vsConstVersion != vsConstVersion_) {
        e.vsConstVersion = vsConstVersion_;
        e.held.SendVsConstants(l.vsConst, state.vsConstants.data());
    }
    if (e.psConstVersion != psConstVersion_) {
        e.psConstVersion = psConstVersion_;
        e.held.SendPsConstants(l.psConst, state.psConstants.data());
    }
}

void GlDevice::ApplyTextures(const DrawCall& draw) {
    // Joins the stages the caller changed with those whose binding the device itself disturbed,
    // through a transfer or a deleted texture.
    std::uint32_t dirty = draw.changedTextures | texturesDirty_;
    texturesDirty_ = 0;
    while (dirty != 0) {
        // Takes the lowest set bit and then clears it: 0b1010 handles unit 1, leaves 0b1000, and
        // then handles unit 3. The loop condition matters because __builtin_ctz is undefined for
        // 0.
        const auto unit = static_cast<std::uint32_t>(__builtin_ctz(dirty));
        dirty &= dirty - 1;
        const auto* texture = static_cast<const GlTexture*>(draw.textures[unit]);
        BindTexture(unit, texture != nullptr ? texture->Name() : whiteTexture_.Get());
    }
}

void GlDevice::BindTexture(std::uint32_t unit, GLuint name) {
    if (boundTextureNames_[unit] == name) {
        return;
    }
    if (activeTextureUnit_ != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        activeTextureUnit_ = unit;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    boundTextureNames_[unit] = name;
}

void GlDevice::BindTextureForTransfer(GLuint name) {
    BindTexture(0, name);
    // The next draw puts its own stage-0 texture back.
    texturesDirty_ |= 1u;
}

void GlDevice::BindArrayBuffer(GLuint name) {
    if (boundArrayBuffer_ != name) {
        glBindBuffer(GL_ARRAY_BUFFER, name);
        boundArrayBuffer_ = name;
    }
}

// A shader handle finds the layout stored with that shader, which must exist. Other formats share
// the single slot fvfLayout_, so a returned reference changes its contents when a different format
// is asked for.
const VertexLayout& GlDevice::LayoutOf(std::uint32_t vertexFormat) {
    if (IsShaderHandle(vertexFormat)) {
        return vertexShaders_.find(vertexFormat)->second.layout;
    }
    if (fvfLayout_.id != vertexFormat) {
        LayoutFromFvf(vertexFormat, fvfLayout_);
    }
    return fvfLayout_;
}

// A vertex array remembers its attribute setup, so the attributes are described once for each
// combination of buffer, layout and stride. Later draws only bind the array.
void GlDevice::BindVertexInput(GlVertexBuffer& buffer, const VertexLayout& layout,
                               std::uint32_t stride) {
    bool created = false;
    const GLuint vao = buffer.VertexArrayFor(layout.id, stride, created);
    if (created || vao != boundVao_) {
        glBindVertexArray(vao);
        boundVao_ = vao;
    }
    if (created) {
        // glVertexAttribPointer records the buffer bound at the time of the call, so this must
        // come before the loop. The pointer argument is then a byte offset into that buffer.
        BindArrayBuffer(buffer.Name());
        for (std::uint32_t i = 0; i < layout.count; ++i) {
            const VertexAttribute& a = layout.attributes[i];
            glEnableVertexAttribArray(a.location);
            glVertexAttribPointer(
                a.location, a.components, a.type, a.normalized, static_cast<GLsizei>(stride),
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a.offset)));
        }
    }
}

// ---------------------------------------------------------------- drawing

Result GlDevice::PrepareDraw(const DrawCall& draw) {
    MakeCurrent();
    BindVertexInput(*static_cast<GlVertexBuffer*>(draw.buffer), LayoutOf(draw.key.vertexFormat),
                    draw.key.stride);
    // The layout cache may now hold another format than the next draw's.
    layout_ = nullptr;
    return ProgramFor(draw.key.program) != nullptr ? kOk : kFail;
}

// The order matters: the frame begins first because that can replace the framebuffers, and the
// program is put in use before its uniforms are sent. A failure to begin the frame or build the
// program returns before anything is drawn.
Result GlDevice::Draw(const DrawCall& draw) {
    MakeCurrent();
    if (!BeginFrame()) {
        return kFail;
    }
    if ((draw.changes & DrawChange::VertexFormat) || layout_ == nullptr) {
        layout_ = &LayoutOf(draw.key.vertexFormat);
    }
    BindVertexInput(*static_cast<GlVertexBuffer*>(draw.buffer), *layout_, draw.key.stride);
    // The null check also covers a deleted shader and an earlier failed build, where the caller
    // may not flag the program as changed.
    if ((draw.changes & DrawChange::Program) || program_ == nullptr) {
        program_ = ProgramFor(draw.key.program);
        if (program_ == nullptr) {
            return kFail;
        }
    }
    const GLuint programName = program_->program.Get();
    if (boundProgram_ != programName) {
        glUseProgram(programName);
        boundProgram_ = programName;
    }
    const DeviceState& state = *draw.state;
    if (draw.changes & DrawChange::Transforms) {
        UpdateDerivedTransforms(state);
    }
    if (draw.changes & DrawChange::Lighting) {
        UpdateDerivedLight(state);
    }
    // Shader constants need no derivation, so raising the version is enough; UploadUniforms reads
    // them straight from the state.
    if (draw.changes & DrawChange::VsConstants) {
        ++vsConstVersion_;
    }
    if (draw.changes & DrawChange::PsConstants) {
        ++psConstVersion_;
    }
    UploadUniforms(state);
    if (draw.changes & DrawChange::Raster) {
        const PipelineState wanted =
            PipelineFromRaster(RasterKey::Unpack(draw.key.raster), DepthUnitsPerBias());
        ApplyPipelineChanges(wanted, appliedPipeline_, false);
        appliedPipeline_ = wanted;
    }
    if ((draw.changedTextures | texturesDirty_) != 0) {
        ApplyTextures(draw);
    }
    for (std::uint32_t dirty = draw.changedSamplers; dirty != 0; dirty &= dirty - 1) {
        ApplySamplerFilters(static_cast<std::uint32_t>(__builtin_ctz(dirty)), state);
    }
    glDrawArrays(PrimitiveMode(draw.key.primitive), static_cast<GLint>(draw.startVertex),
                 static_cast<GLsizei>(draw.vertexCount));
    return kOk;
}

// ---------------------------------------------------------------- frame

Result GlDevice::Clear(std::uint32_t flags, std::uint32_t color, float z) {
    MakeCurrent();
    if (!BeginFrame()) {
        return kFail;
    }
    GLbitfield mask = 0;
    if (flags & ClearFlags::Target) {
        if (color != clearColor_) {
            const auto c = UnpackArgb(color);
            glClearColor(c[0], c[1], c[2], c[3]);
            clearColor_ = color;
        }
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearFlags::ZBuffer) {
        const float depth = std::clamp(z, 0.0f, 1.0f);
        if (depth != clearDepth_) {
            glClearDepth(static_cast<double>(depth));
            clearDepth_ = depth;
        }
        // Clear writes depth whatever ZWRITEENABLE says.
        if (!appliedPipeline_.depthWrite) {
            glDepthMask(GL_TRUE);
        }
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
    // Puts depth writes back to what appliedPipeline_ records; later draws would otherwise write
    // depth while the record says they do not.
    if ((flags & ClearFlags::ZBuffer) && !appliedPipeline_.depthWrite) {
        glDepthMask(GL_FALSE);
    }
    return kOk;
}

Result GlDevice::Present() {
    MakeCurrent();
    // The frame's timing ends with its drawing; the swap then sends it along.
    if (frameTimer_ != nullptr) {
        frameTimer_->EndBeforeSwap();
    }
    frame_.Present(window_);
    // Makes the next Draw or Clear begin a frame and check the window's size again.
    frameBegun_ = false;
    return kOk;
}

bool GlDevice::BeginFrame() {
    if (frameBegun_) {
        return true;
    }
    frameBegun_ = true;
    const std::uint32_t width = frame_.Width();
    const std::uint32_t height = frame_.Height();
    if (!frame_.FollowWindow(window_)) {
        return false;
    }
    if (frame_.Width() != width || frame_.Height() != height) {
        // Making the targets cleared them with depth writes on.
        glDepthMask(appliedPipeline_.depthWrite ? GL_TRUE : GL_FALSE);
    }
    return true;
}

// ---------------------------------------------------------------- bookkeeping

void GlDevice::ForgetVertexBuffer(const GlVertexBuffer* /*buffer*/) {
    MakeCurrent();
    // Its vertex arrays and buffer are deleted next; GL falls back to no binding.
    if (boundVao_ != emptyVao_.Get()) {
        glBindVertexArray(emptyVao_.Get());
        boundVao_ = emptyVao_.Get();
    }
    // GL may reuse the name of a deleted buffer. A remembered name would then make BindArrayBuffer
    // skip a bind that is needed.
    boundArrayBuffer_ = ~0u;
}

// Has to run while the texture still has its name. Each unit that held it is marked dirty, so the
// next draw binds that stage's texture anew even if the caller reports no change.
void GlDevice::ForgetTexture(const GlTexture* texture) {
    MakeCurrent();
    for (std::uint32_t unit = 0; unit < kMaxTextureStages; ++unit) {
        if (boundTextureNames_[unit] == texture->Name()) {
            boundTextureNames_[unit] = ~0u;
            texturesDirty_ |= 1u << unit;
        }
    }
}

// Present calls the timer through this pointer, so it must not outlive the timer. If another timer
// has taken its place, that one stays.
void GlDevice::ForgetFrameTimer(const GlGpuFrameTimer* timer) {
    if (frameTimer_ == timer) {
        frameTimer_ = nullptr;
    }
}

DeviceIdentity GlDevice::Identity() const {
    MakeCurrent();
    // glGetString returns null on failure, and a std::string must not be built from null, so an
    // empty string takes its place.
    const auto text = [](GLenum name) {
        const auto* chars = reinterpret_cast<const char*>(glGetString(name));
        return std::string(chars != nullptr ? chars : "");
    };
    return GlDeviceIdentity(text(GL_VENDOR), text(GL_RENDERER), text(GL_VERSION));
}
