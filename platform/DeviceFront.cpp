/*
 * Checks device calls against the rules, records the accepted state and hands the backend draws
 * that are already resolved. Setters write state_ and raise change flags in draw_; DrawPrimitive
 * rebuilds the keys whose flags are up, passes draw_ on and lowers the flags once the backend has
 * drawn. Buffers, textures and surfaces reach the caller as wrappers that share a link with this
 * device, and BackendOf uses that link to turn buffers and textures back into backend objects.
 * While saved_ holds a snapshot the device is preparing: draws go to the backend's PrepareDraw,
 * and EndPrepare restores the snapshot and marks everything as changed.
 */
#include "platform/DeviceFront.h"

#include <algorithm>

#include "shader/ShaderProgram.h"

namespace {
std::size_t Index(RenderState s) {
    return static_cast<std::size_t>(s);
}
std::size_t Index(TextureStageState s) {
    return static_cast<std::size_t>(s);
}
// One bit for each stage, the form changedTextures and changedSamplers use; four stages, for
// example, would give binary 1111.
constexpr std::uint32_t kAllStages = (1u << kMaxTextureStages) - 1;
} // namespace

// draw_ keeps a pointer to state_ inside this same object, so a DeviceFront must stay at one
// address for its whole life. ResolveEverything comes last because it reads link_ and state_, and
// it leaves every flag raised for the first draw.
DeviceFront::DeviceFront(std::unique_ptr<DeviceBackend> backend, const Caps& caps,
                         bool softwareVertexProcessing)
    : backend_(std::move(backend)), link_(std::make_shared<DeviceFrontLink>()), caps_(caps),
      softwareVertexProcessing_(softwareVertexProcessing) {
    link_->owner = this;
    draw_.state = &state_;
    ResolveEverything();
}

DeviceFront::~DeviceFront() {
    // The link is shared, so it can outlive the device; clearing the owner lets whoever still
    // holds it see that the device is gone instead of following a dangling pointer.
    link_->owner = nullptr;
}

// ---------------------------------------------------------------- queries

Result DeviceFront::GetDeviceCaps(Caps& caps) const {
    caps = caps_;
    return kOk;
}

Result DeviceFront::GetDisplayMode(DisplayMode& mode) const {
    mode = backend_->Display();
    return kOk;
}

// Gives null for a null buffer, for an object that is not a front-end wrapper, and for a wrapper
// whose link belongs to another device. Callers that must tell "no buffer" from "foreign buffer"
// test the argument for null first, as SetStreamSource does.
VertexBuffer* DeviceFront::BackendOf(const VertexBuffer* buffer) const {
    const auto* own = dynamic_cast<const FrontVertexBuffer*>(buffer);
    return own != nullptr && own->Link() == link_.get() ? own->Backend() : nullptr;
}

Texture* DeviceFront::BackendOf(const Texture* texture) const {
    const auto* own = dynamic_cast<const FrontTexture*>(texture);
    return own != nullptr && own->Link() == link_.get() ? own->Backend() : nullptr;
}

bool DeviceFront::VertexShaderExists(std::uint32_t handle) const {
    return FindVertexShader(handle) != nullptr;
}

bool DeviceFront::PixelShaderExists(std::uint32_t handle) const {
    return std::find(pixelShaders_.begin(), pixelShaders_.end(), handle) != pixelShaders_.end();
}

// The result points into vertexShaders_, so it is good only until a shader is next created or
// deleted. Callers use it at once and do not store it.
const DeviceFront::VertexShaderRecord* DeviceFront::FindVertexShader(std::uint32_t handle) const {
    for (const VertexShaderRecord& r : vertexShaders_) {
        if (r.handle == handle) {
            return &r;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- resources

Result DeviceFront::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                       Pool pool, std::unique_ptr<VertexBuffer>& out) {
    // Cleared before any check, so a failed call leaves the caller with an empty pointer and not
    // with an earlier resource.
    out.reset();
    if (!IsValidVertexBufferRequest(length, fvf)) {
        return kInvalidCall;
    }
    std::unique_ptr<VertexBuffer> made;
    const Result result = backend_->CreateVertexBuffer(length, usage, fvf, pool, made);
    if (Succeeded(result)) {
        // The wrapper takes over the backend's object and carries the link, which is how later
        // calls recognise the buffer as this device's own.
        out = std::make_unique<FrontVertexBuffer>(link_, std::move(made));
    }
    return result;
}

Result DeviceFront::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                  std::uint32_t usage, Format format, Pool pool,
                                  std::unique_ptr<Texture>& out) {
    out.reset();
    if (!IsValidTextureRequest(width, height, format)) {
        return kInvalidCall;
    }
    const std::uint32_t chain = FullChainLength(width, height);
    // The backend is promised a real level count, so 0 and anything too long both become the full
    // chain. A 256x64 texture has 9 levels down to 1x1, so a request for 12 yields 9.
    if (levels == 0 || levels > chain) {
        levels = chain;
    }
    std::unique_ptr<Texture> made;
    const Result result = backend_->CreateTexture(width, height, levels, usage, format, pool, made);
    if (Succeeded(result)) {
        out = std::make_unique<FrontTexture>(link_, std::move(made));
    }
    return result;
}

Result DeviceFront::CreateImageSurface(std::uint32_t width, std::uint32_t height, Format format,
                                       std::unique_ptr<Surface>& out) {
    out.reset();
    if (!IsValidImageSurface(width, height, format)) {
        return kInvalidCall;
    }
    std::unique_ptr<Surface> made;
    const Result result = backend_->CreateImageSurface(width, height, format, made);
    if (Succeeded(result)) {
        // The size is stored in the wrapper so that GetFrontBuffer can compare it with the display
        // without asking the backend.
        out = std::make_unique<FrontSurface>(link_, std::move(made), width, height);
    }
    return result;
}

Result DeviceFront::GetFrontBuffer(Surface* destination) {
    const auto* surface = dynamic_cast<const FrontSurface*>(destination);
    const DisplayMode mode = backend_->Display();
    // ReadFrontBuffer expects an unlocked surface of its own making with exactly the display's
    // size, so each of those conditions is settled here. A null destination fails the cast above
    // and is refused by the first test.
    if (surface == nullptr || surface->Link() != link_.get() || surface->Locked() ||
        surface->Width() != mode.width || surface->Height() != mode.height) {
        return kInvalidCall;
    }
    return backend_->ReadFrontBuffer(*surface->Backend());
}

// Drops a buffer from the live state and from the prepare snapshot. If the snapshot kept it,
// EndPrepare would bring the stale pointer back and ResolveEverything would look through it.
void DeviceFront::Forget(const VertexBuffer* buffer) {
    if (state_.streamBuffer == buffer) {
        state_.streamBuffer = nullptr;
        state_.streamStride = 0;
        draw_.buffer = nullptr;
    }
    if (saved_ && saved_->streamBuffer == buffer) {
        saved_->streamBuffer = nullptr;
        saved_->streamStride = 0;
    }
}

void DeviceFront::Forget(const Texture* texture) {
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        if (state_.textures[stage] == texture) {
            state_.textures[stage] = nullptr;
            draw_.textures[stage] = nullptr;
            // The backend is told that the stage changed, so the next draw does not go on using
            // what it had bound there. The snapshot below needs no flag because EndPrepare raises
            // them all.
            draw_.changedTextures |= 1u << stage;
        }
        if (saved_ && saved_->textures[stage] == texture) {
            saved_->textures[stage] = nullptr;
        }
    }
}

// ---------------------------------------------------------------- shaders

std::uint32_t DeviceFront::NewShaderHandle() {
    const std::uint32_t handle = nextShaderHandle_;
    // Steps of 2 keep the handles' parity, which is what separates them from the even FVF codes.
    // Vertex and pixel shaders share this counter, so a handle names one shader of either kind and
    // the backend's DeleteShader needs no kind argument.
    nextShaderHandle_ += 2;
    return handle;
}

Result DeviceFront::CreateVertexShader(const std::uint32_t* declaration,
                                       const ShaderProgram& program, std::uint32_t* handle,
                                       std::uint32_t usage) {
    if (handle == nullptr) {
        return kInvalidCall;
    }
    *handle = 0;
    const bool software = softwareVertexProcessing_ || (usage & Usage::SoftwareProcessing) != 0;
    VertexDeclaration parsed;
    // Versions are (major << 8) | minor, so 0x0101 is 1.1. Vertex shaders below that level are
    // accepted only with software processing, chosen for the whole device or by this shader's
    // usage bit.
    if ((caps_.vertexShaderVersion < 0x0101 && !software) ||
        !ParseVertexDeclaration(declaration, kMaxDeclarationTokens, parsed)) {
        return kInvalidCall;
    }
    // The backend sees the next handle before it is consumed. NewShaderHandle runs only on
    // success, so a failed creation leaves the number free for the next attempt.
    const Result result = backend_->CreateVertexShader(nextShaderHandle_, parsed, program);
    if (Succeeded(result)) {
        *handle = NewShaderHandle();
        vertexShaders_.push_back({*handle, parsed.size});
    }
    return result;
}

Result DeviceFront::DeleteVertexShader(std::uint32_t handle) {
    const VertexShaderRecord* record = FindVertexShader(handle);
    if (record == nullptr) {
        return kInvalidCall;
    }
    // The pointer difference is the record's index in the vector. record is invalid after the
    // erase, so the lines below work from handle alone.
    vertexShaders_.erase(vertexShaders_.begin() + (record - vertexShaders_.data()));
    backend_->DeleteShader(handle);
    // With the bound shader gone, vertexShader 0 makes DrawPrimitive refuse draws until
    // SetVertexShader names a new one.
    if (state_.vertexShader == handle) {
        state_.vertexShader = 0;
        vertexSize_ = 0;
    }
    draw_.changes |= DrawChange::Program | DrawChange::VertexFormat;
    return kOk;
}

Result DeviceFront::CreatePixelShader(const ShaderProgram& program, std::uint32_t* handle) {
    if (handle == nullptr) {
        return kInvalidCall;
    }
    *handle = 0;
    const std::uint32_t version =
        (static_cast<std::uint32_t>(program.versionMajor) << 8) | program.versionMinor;
    // The program must not need more than the device reports: a 1.4 program is 0x0104 and is
    // refused when the caps say 0x0101.
    if (caps_.pixelShaderVersion < 0x0101 || version > caps_.pixelShaderVersion) {
        return kInvalidCall;
    }
    const Result result = backend_->CreatePixelShader(nextShaderHandle_, program);
    if (Succeeded(result)) {
        *handle = NewShaderHandle();
        pixelShaders_.push_back(*handle);
    }
    return result;
}

Result DeviceFront::DeletePixelShader(std::uint32_t handle) {
    const auto it = std::find(pixelShaders_.begin(), pixelShaders_.end(), handle);
    if (it == pixelShaders_.end()) {
        return kInvalidCall;
    }
    pixelShaders_.erase(it);
    backend_->DeleteShader(handle);
    // Deleting the bound pixel shader falls back to 0, so the texture stages apply again and draws
    // can go on.
    if (state_.pixelShader == handle) {
        state_.pixelShader = 0;
    }
    draw_.changes |= DrawChange::Program;
    return kOk;
}

Result DeviceFront::SetVertexShaderConstant(std::uint32_t reg, const void* data,
                                            std::uint32_t count) {
    if (!IsValidConstantRange(reg, data, count, kVertexShaderConstants)) {
        return kInvalidCall;
    }
    const auto* values = static_cast<const float*>(data);
    // A register is four floats, so reg 2 with count 3 fills floats 8 to 19. The range check above
    // must come first, since the copy itself has no bounds.
    std::copy(values, values + count * 4, state_.vsConstants.begin() + reg * 4);
    draw_.changes |= DrawChange::VsConstants;
    return kOk;
}

Result DeviceFront::SetPixelShaderConstant(std::uint32_t reg, const void* data,
                                           std::uint32_t count) {
    if (!IsValidConstantRange(reg, data, count, kPixelShaderConstants)) {
        return kInvalidCall;
    }
    const auto* values = static_cast<const float*>(data);
    // Pixel shader 1.x constants live in [-1, 1].
    for (std::uint32_t i = 0; i < count * 4; ++i) {
        state_.psConstants[reg * 4 + i] = std::clamp(values[i], -1.0f, 1.0f);
    }
    draw_.changes |= DrawChange::PsConstants;
    return kOk;
}

Result DeviceFront::SetVertexShader(std::uint32_t fvfOrHandle) {
    if (fvfOrHandle == state_.vertexShader) {
        return kOk;
    }
    // Finds the size of one vertex, which DrawPrimitive needs for its bounds check: from the
    // declaration for a shader, from the code for an FVF. Code 0x112, for example, is 12 bytes of
    // position, 12 of normal and 8 of texture coordinates, 32 in all. State changes only after the
    // size is known, so a refused value leaves the old binding in force.
    std::uint32_t size = 0;
    if (IsShaderHandle(fvfOrHandle)) {
        const VertexShaderRecord* record = FindVertexShader(fvfOrHandle);
        if (record == nullptr) {
            return kInvalidCall;
        }
        size = record->vertexSize;
    } else if (size = FvfStride(fvfOrHandle); size == 0) {
        return kInvalidCall;
    }
    state_.vertexShader = fvfOrHandle;
    vertexSize_ = size;
    draw_.changes |= DrawChange::Program | DrawChange::VertexFormat;
    return kOk;
}

Result DeviceFront::SetPixelShader(std::uint32_t handle) {
    if (handle == state_.pixelShader) {
        return kOk;
    }
    if (handle != 0 && !PixelShaderExists(handle)) {
        return kInvalidCall;
    }
    state_.pixelShader = handle;
    draw_.changes |= DrawChange::Program;
    return kOk;
}

// ---------------------------------------------------------------- states

Result DeviceFront::SetRenderState(RenderState state, std::uint32_t value) {
    if (Index(state) >= state_.renderStates.size() || !IsValidRenderState(state, value)) {
        return kInvalidCall;
    }
    std::uint32_t& slot = state_.renderStates[Index(state)];
    // Setting the value already in force raises no flag, so repeated state calls do not make the
    // next draw rebuild its keys.
    if (slot == value) {
        return kOk;
    }
    slot = value;
    // Each state raises the flag of the part of the draw it feeds. A new render state lands in
    // Raster by default, so one that alters the program or the lighting values needs its own case
    // here.
    switch (state) {
    case RenderState::Lighting:
    case RenderState::NormalizeNormals:
        draw_.changes |= DrawChange::Program;
        break;
    case RenderState::Ambient:
        draw_.changes |= DrawChange::Lighting;
        break;
    default:
        draw_.changes |= DrawChange::Raster;
        break;
    }
    return kOk;
}

Result DeviceFront::GetRenderState(RenderState state, std::uint32_t& value) const {
    if (Index(state) >= state_.renderStates.size()) {
        return kInvalidCall;
    }
    value = state_.renderStates[Index(state)];
    return kOk;
}

Result DeviceFront::SetTextureStageState(std::uint32_t stage, TextureStageState state,
                                         std::uint32_t value) {
    if (!IsValidTextureStage(stage) || Index(state) >= state_.stageStates[0].size() ||
        !IsValidTextureStageState(state, value)) {
        return kInvalidCall;
    }
    std::uint32_t& slot = state_.stageStates[stage][Index(state)];
    if (slot == value) {
        return kOk;
    }
    slot = value;
    // Filters concern only the sampler of this stage, so they set one stage bit. The operations
    // and arguments shape the program itself and make DrawPrimitive build a new program key.
    switch (state) {
    case TextureStageState::MinFilter:
    case TextureStageState::MagFilter:
    case TextureStageState::MipFilter:
        draw_.changedSamplers |= 1u << stage;
        break;
    default:
        draw_.changes |= DrawChange::Program;
        break;
    }
    return kOk;
}

Result DeviceFront::SetTexture(std::uint32_t stage, Texture* texture) {
    if (!IsValidTextureStage(stage)) {
        return kInvalidCall;
    }
    Texture* backendTexture = nullptr;
    if (texture != nullptr) {
        // Only textures of this device: another device's objects mean nothing here.
        backendTexture = BackendOf(texture);
        if (backendTexture == nullptr) {
            return kInvalidCall;
        }
    }
    // state_ keeps the caller's wrapper and draw_ the backend's object; the two must change
    // together, because Forget finds the stage by the wrapper.
    if (state_.textures[stage] != texture) {
        state_.textures[stage] = texture;
        draw_.textures[stage] = backendTexture;
        draw_.changedTextures |= 1u << stage;
    }
    return kOk;
}

Result DeviceFront::SetTransform(TransformState state, const Matrix4& matrix) {
    if (!IsValidTransformState(state)) {
        return kInvalidCall;
    }
    state_.transforms[static_cast<std::size_t>(state)] = matrix;
    draw_.changes |= DrawChange::Transforms;
    // The Lighting flag also covers the view matrix, so a moved camera has to refresh the lighting
    // values as well as the transforms.
    if (state == TransformState::View) {
        draw_.changes |= DrawChange::Lighting;
    }
    return kOk;
}

Result DeviceFront::GetTransform(TransformState state, Matrix4& matrix) const {
    if (!IsValidTransformState(state)) {
        return kInvalidCall;
    }
    matrix = state_.transforms[static_cast<std::size_t>(state)];
    return kOk;
}

Result DeviceFront::SetMaterial(const Material& material) {
    state_.material = material;
    draw_.changes |= DrawChange::Lighting;
    return kOk;
}

Result DeviceFront::SetLight(std::uint32_t index, const Light& light) {
    if (!IsValidLight(index, light)) {
        return kInvalidCall;
    }
    // Only light 0 reaches the backend's change flags; other lights are stored and nothing more.
    // The type comparison must run before the assignment below overwrites the old light. Going
    // from point to spot keeps the program, while point to directional asks for a new one.
    if (index == 0) {
        // The program knows only whether light 0 is directional.
        if ((state_.lights[0].type == LightType::Directional) !=
            (light.type == LightType::Directional)) {
            draw_.changes |= DrawChange::Program;
        }
        draw_.changes |= DrawChange::Lighting;
    }
    state_.lights[index] = light;
    return kOk;
}

Result DeviceFront::LightEnable(std::uint32_t index, bool enable) {
    if (!IsValidLightIndex(index)) {
        return kInvalidCall;
    }
    if (state_.lightEnabled[index] != enable) {
        state_.lightEnabled[index] = enable;
        // Switching light 0 on or off selects a different program, not just different values,
        // hence Program and not Lighting.
        if (index == 0) {
            draw_.changes |= DrawChange::Program;
        }
    }
    return kOk;
}

// ---------------------------------------------------------------- drawing

Result DeviceFront::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer,
                                    std::uint32_t stride) {
    if (!IsValidStreamSource(stream, buffer != nullptr, stride)) {
        return kInvalidCall;
    }
    VertexBuffer* backendBuffer = nullptr;
    if (buffer != nullptr) {
        backendBuffer = BackendOf(buffer);
        if (backendBuffer == nullptr) {
            return kInvalidCall;
        }
    }
    // No change flag is needed here: the buffer pointer travels in every DrawCall, and
    // DrawPrimitive copies the stride into the key each time.
    state_.streamBuffer = buffer;
    state_.streamStride = buffer != nullptr ? stride : 0;
    draw_.buffer = backendBuffer;
    return kOk;
}

Result DeviceFront::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                  std::uint32_t primitiveCount) {
    if (!IsValidPrimitiveType(type)) {
        return kInvalidCall;
    }
    if (primitiveCount == 0) {
        // An empty draw succeeds before the buffer and shader are looked at, so it works even with
        // nothing bound.
        return kOk;
    }
    // Counted in 64 bits because a large primitive count can give more vertices than 32 bits hold:
    // a triangle list needs three for each primitive. It is narrowed only after the bounds check.
    const std::uint64_t vertexCount = PrimitiveVertexCount(type, primitiveCount);
    // The static cast relies on SetStreamSource, which stores only buffers that BackendOf
    // recognised as FrontVertexBuffer objects.
    const auto* buffer = static_cast<const FrontVertexBuffer*>(state_.streamBuffer);
    // Every byte the draw reads must lie inside the buffer.
    if (buffer == nullptr || buffer->Locked() || state_.vertexShader == 0 ||
        !DrawFitsBuffer(startVertex, vertexCount, state_.streamStride, vertexSize_,
                        buffer->Length())) {
        return kInvalidCall;
    }
    // The program and raster keys are rebuilt only when a state behind them changed; otherwise the
    // ones from the previous draw are still right. The cheap fields below are simply copied each
    // time.
    if (draw_.changes & DrawChange::Program) {
        draw_.key.program = ProgramKeyFor(state_);
    }
    if (draw_.changes & DrawChange::Raster) {
        draw_.key.raster = RasterKeyFor(state_);
    }
    draw_.key.vertexFormat = state_.vertexShader;
    draw_.key.stride = state_.streamStride;
    draw_.key.primitive = type;
    draw_.startVertex = startVertex;
    draw_.vertexCount = static_cast<std::uint32_t>(vertexCount);
    // A prepared draw returns with its flags still raised, since the backend has drawn nothing
    // with these states.
    if (saved_) {
        return PrepareDraw();
    }
    const Result result = backend_->Draw(draw_);
    // After a failure the flags stay up, so the next draw hands the same changes to the backend
    // again.
    if (Succeeded(result)) {
        draw_.changes = 0;
        draw_.changedTextures = 0;
        draw_.changedSamplers = 0;
    }
    return result;
}

Result DeviceFront::PrepareDraw() {
    const Result result = backend_->PrepareDraw(draw_);
    FixedVertexKey vertex = FixedVertexKey::Unpack(draw_.key.program.fixedVertex);
    // Variants make sense only for the fixed-function vertex path with lighting on; a vertex
    // shader has no light field in its key.
    if (Failed(result) || draw_.key.program.vertexShader != 0 || !vertex.lighting) {
        return result;
    }
    // A lit draw inherits light 0 from whoever set it last, and which draw
    // that was can change from frame to frame (a culled body skips its
    // light), so a prepared lit draw prepares every kind of light 0: off,
    // directional and point.
    DrawCall variant = draw_;
    for (std::uint32_t light = 0; light <= 2; ++light) {
        vertex.light = light;
        variant.key.program.fixedVertex = vertex.Pack();
        // Skips the variant equal to the draw already prepared above. The caller gets the result
        // of that draw; the variants do not alter it.
        if (!(variant.key.program == draw_.key.program)) {
            backend_->PrepareDraw(variant);
        }
    }
    return result;
}

// ---------------------------------------------------------------- frame

Result DeviceFront::Clear(std::uint32_t flags, std::uint32_t color, float z,
                          std::uint32_t /*stencil*/) {
    if (!IsValidClearFlags(flags)) {
        return kInvalidCall;
    }
    return backend_->Clear(flags, color, z);
}

Result DeviceFront::BeginScene() {
    // inScene_ only pairs BeginScene with EndScene: a second begin or an unmatched end is refused.
    // Drawing, Clear and Present do not consult it.
    if (inScene_) {
        return kInvalidCall;
    }
    inScene_ = true;
    return kOk;
}

Result DeviceFront::EndScene() {
    if (!inScene_) {
        return kInvalidCall;
    }
    inScene_ = false;
    return kOk;
}

Result DeviceFront::Present() {
    return backend_->Present();
}

Result DeviceFront::BeginPrepare() {
    if (saved_) {
        return kInvalidCall;
    }
    // The snapshot is a full copy of the state, and its presence is also the sign that the device
    // is preparing.
    saved_ = state_;
    return kOk;
}

Result DeviceFront::EndPrepare() {
    if (!saved_) {
        return kInvalidCall;
    }
    // Assigning into state_ keeps draw_.state pointing at the right object. ResolveEverything must
    // follow, because draw_ still holds the backend objects and keys of the last prepared draw.
    state_ = *saved_;
    saved_.reset();
    ResolveEverything();
    return kOk;
}

// Derives from state_ whatever is cached outside it: the backend objects in draw_ and the vertex
// size. The keys are not rebuilt here; raising every flag makes the next draw do that.
void DeviceFront::ResolveEverything() {
    draw_.changes = DrawChange::All;
    draw_.changedTextures = kAllStages;
    draw_.changedSamplers = kAllStages;
    draw_.buffer = BackendOf(state_.streamBuffer);
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        draw_.textures[stage] = BackendOf(state_.textures[stage]);
    }
    vertexSize_ = 0;
    if (IsShaderHandle(state_.vertexShader)) {
        const VertexShaderRecord* record = FindVertexShader(state_.vertexShader);
        vertexSize_ = record != nullptr ? record->vertexSize : 0;
    } else if (state_.vertexShader != 0) {
        vertexSize_ = FvfStride(state_.vertexShader);
    }
}
