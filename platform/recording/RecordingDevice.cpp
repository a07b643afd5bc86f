#include "platform/recording/RecordingDevice.h"

#include <algorithm>

#include "platform/StateSnapshot.h"
#include "platform/VertexDeclaration.h"
#include "platform/recording/RecordingResources.h"
#include "platform/recording/RecordingSurface.h"

struct RecordingDevice::SavedState {
    decltype(SnapshotOf(std::declval<RecordingDevice&>().TrackedState())) values;
};

namespace {
std::size_t Index(RenderState s) {
    return static_cast<std::size_t>(s);
}
std::size_t Index(TextureStageState s) {
    return static_cast<std::size_t>(s);
}
std::size_t Index(FailPoint p) {
    return static_cast<std::size_t>(p);
}
} // namespace

RecordingDevice::RecordingDevice()
    : shared_(std::make_shared<Shared>()),
      caps_(FullCaps()), displayMode_{800, 600, Format::X8R8G8B8} {
    shared_->device = this;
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
    material_.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    for (Light& light : lights_) {
        light.type = LightType::Directional;
        light.diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        light.direction = {0.0f, 0.0f, 1.0f};
    }
}

RecordingDevice::~RecordingDevice() {
    shared_->device = nullptr;
}

Caps RecordingDevice::FullCaps() {
    return FullDeviceCaps();
}

Caps RecordingDevice::CodePathCaps(int codePath) {
    return ::CodePathCaps(codePath);
}

void RecordingDevice::FailNth(FailPoint point, std::uint32_t n) {
    failCountdown_[Index(point)] = n;
    if (n == 0) {
        failAlways_[Index(point)] = false;
    }
}

void RecordingDevice::FailAlways(FailPoint point) {
    failAlways_[Index(point)] = true;
}

bool RecordingDevice::InjectFailure(FailPoint point) {
    if (failAlways_[Index(point)]) {
        return true;
    }
    std::uint32_t& countdown = failCountdown_[Index(point)];
    if (countdown == 0) {
        return false;
    }
    return --countdown == 0;
}

CallRecord& RecordingDevice::Log(DeviceCall call, std::initializer_list<std::uint32_t> args,
                                 int resource, Result result) const {
    CallRecord& r = calls_.emplace_back();
    r.call = call;
    std::size_t i = 0;
    for (std::uint32_t a : args) {
        if (i < r.args.size()) {
            r.args[i++] = a;
        }
    }
    r.resource = resource;
    r.result = result;
    return r;
}

// ---------------------------------------------------------------- log queries

std::vector<std::string> RecordingDevice::CallTexts() const {
    std::vector<std::string> texts;
    texts.reserve(calls_.size());
    for (const CallRecord& r : calls_) {
        texts.push_back(r.Text());
    }
    return texts;
}

std::vector<std::string> RecordingDevice::CallTexts(std::initializer_list<DeviceCall> only) const {
    std::vector<std::string> texts;
    for (const CallRecord& r : calls_) {
        if (std::find(only.begin(), only.end(), r.call) != only.end()) {
            texts.push_back(r.Text());
        }
    }
    return texts;
}

std::vector<std::string> RecordingDevice::CallNames() const {
    std::vector<std::string> names;
    names.reserve(calls_.size());
    for (const CallRecord& r : calls_) {
        names.emplace_back(r.Name());
    }
    return names;
}

std::size_t RecordingDevice::CountCalls(DeviceCall call) const {
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [call](const CallRecord& r) { return r.call == call; }));
}

int RecordingDevice::BufferIndex(const VertexBuffer* buffer) const {
    const auto* b = dynamic_cast<const RecordingVertexBuffer*>(buffer);
    return b != nullptr && b->Owner() == shared_.get() &&
                   buffers_[static_cast<std::size_t>(b->Index())].alive
               ? b->Index()
               : -1;
}

int RecordingDevice::TextureIndex(const Texture* texture) const {
    const auto* t = dynamic_cast<const RecordingTexture*>(texture);
    return t != nullptr && t->Owner() == shared_.get() &&
                   textures_[static_cast<std::size_t>(t->Index())].alive
               ? t->Index()
               : -1;
}

// ---------------------------------------------------------------- tracked state

std::uint32_t RecordingDevice::RenderStateValue(RenderState state) const {
    return Index(state) < renderStates_.size() ? renderStates_[Index(state)] : 0;
}

std::uint32_t RecordingDevice::TextureStageStateValue(std::uint32_t stage,
                                                      TextureStageState state) const {
    if (stage >= kMaxTextureStages || Index(state) >= stageStates_[0].size()) {
        return 0;
    }
    return stageStates_[stage][Index(state)];
}

Texture* RecordingDevice::BoundTexture(std::uint32_t stage) const {
    return stage < kMaxTextureStages ? textureSlots_[stage] : nullptr;
}

const Matrix4& RecordingDevice::TransformValue(TransformState state) const {
    return transforms_[std::min<std::size_t>(static_cast<std::size_t>(state), 2)];
}

const Light& RecordingDevice::LightValue(std::uint32_t index) const {
    return lights_[std::min(index, kMaxLights - 1)];
}

bool RecordingDevice::LightEnabled(std::uint32_t index) const {
    return index < kMaxLights && lightEnabled_[index];
}

Vector4 RecordingDevice::VertexShaderConstant(std::uint32_t reg) const {
    return reg < vsConstants_.size() ? vsConstants_[reg] : Vector4();
}

Vector4 RecordingDevice::PixelShaderConstant(std::uint32_t reg) const {
    return reg < psConstants_.size() ? psConstants_[reg] : Vector4();
}

bool RecordingDevice::VertexShaderExists(std::uint32_t handle) const {
    return std::find(vertexShaders_.begin(), vertexShaders_.end(), handle) != vertexShaders_.end();
}

bool RecordingDevice::PixelShaderExists(std::uint32_t handle) const {
    return std::find(pixelShaders_.begin(), pixelShaders_.end(), handle) != pixelShaders_.end();
}

// ---------------------------------------------------------------- Device

Result RecordingDevice::GetDeviceCaps(Caps& caps) const {
    caps = caps_;
    Log(DeviceCall::GetDeviceCaps, {}, -1, kOk);
    return kOk;
}

Result RecordingDevice::GetDisplayMode(DisplayMode& mode) const {
    mode = displayMode_;
    Log(DeviceCall::GetDisplayMode, {}, -1, kOk);
    return kOk;
}

Result RecordingDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                           std::uint32_t fvf, Pool pool,
                                           std::unique_ptr<VertexBuffer>& out) {
    out.reset();
    Result result = kOk;
    if (!IsValidVertexBufferRequest(length, fvf)) {
        result = kInvalidCall;
    } else if (InjectFailure(FailPoint::CreateVertexBuffer)) {
        result = kFail;
    }
    int index = -1;
    if (Succeeded(result)) {
        RecordedBuffer& record = buffers_.emplace_back();
        record.length = length;
        record.usage = usage;
        record.fvf = fvf;
        record.pool = pool;
        record.data.assign(length, 0);
        index = static_cast<int>(buffers_.size() - 1);
        out = std::make_unique<RecordingVertexBuffer>(shared_, &record, index);
    }
    Log(DeviceCall::CreateVertexBuffer, {length, usage, fvf, static_cast<std::uint32_t>(pool)},
        index, result);
    return result;
}

Result RecordingDevice::CreateTexture(std::uint32_t width, std::uint32_t height,
                                      std::uint32_t levels, std::uint32_t usage, Format format,
                                      Pool pool, std::unique_ptr<Texture>& out) {
    out.reset();
    Result result = kOk;
    if (!IsValidTextureRequest(width, height, format)) {
        result = kInvalidCall;
    } else if (InjectFailure(FailPoint::CreateTexture)) {
        result = kFail;
    }
    int index = -1;
    if (Succeeded(result)) {
        const std::uint32_t chain = FullChainLength(width, height);
        RecordedTexture& record = textures_.emplace_back();
        record.width = width;
        record.height = height;
        record.levels = levels == 0 || levels > chain ? chain : levels;
        record.usage = usage;
        record.format = format;
        record.pool = pool;
        for (std::uint32_t level = 0; level < record.levels; ++level) {
            record.levelData.emplace_back(static_cast<std::size_t>(std::max(1u, width >> level)) *
                                              std::max(1u, height >> level) * 4,
                                          0);
        }
        index = static_cast<int>(textures_.size() - 1);
        out = std::make_unique<RecordingTexture>(shared_, &record, index);
    }
    Log(DeviceCall::CreateTexture,
        {width, height, levels, usage, static_cast<std::uint32_t>(format),
         static_cast<std::uint32_t>(pool)},
        index, result);
    return result;
}

Result RecordingDevice::CreateImageSurface(std::uint32_t width, std::uint32_t height, Format format,
                                           std::unique_ptr<Surface>& out) {
    out.reset();
    Result result = kOk;
    if (!IsValidImageSurface(width, height, format)) {
        result = kInvalidCall;
    } else if (InjectFailure(FailPoint::CreateImageSurface)) {
        result = kFail;
    }
    if (Succeeded(result)) {
        out = std::make_unique<RecordingSurface>(shared_, width, height, format);
    }
    Log(DeviceCall::CreateImageSurface, {width, height, static_cast<std::uint32_t>(format)}, -1,
        result)
        .object = out.get();
    return result;
}

Result RecordingDevice::GetFrontBuffer(Surface* destination) {
    auto* surface = dynamic_cast<RecordingSurface*>(destination);
    Result result = kOk;
    if (surface == nullptr || surface->Locked() || surface->Width() != displayMode_.width ||
        surface->Height() != displayMode_.height) {
        result = kInvalidCall;
    } else if (InjectFailure(FailPoint::GetFrontBuffer)) {
        result = kFail;
    }
    if (Succeeded(result)) {
        std::uint8_t* p = surface->Pixels();
        for (std::uint32_t y = 0; y < surface->Height(); ++y) {
            for (std::uint32_t x = 0; x < surface->Width(); ++x, p += 4) {
                const std::uint32_t argb = frontBuffer_ ? frontBuffer_(x, y) : 0xFF000000u;
                p[0] = static_cast<std::uint8_t>(argb);
                p[1] = static_cast<std::uint8_t>(argb >> 8);
                p[2] = static_cast<std::uint8_t>(argb >> 16);
                p[3] = static_cast<std::uint8_t>(argb >> 24);
            }
        }
    }
    Log(DeviceCall::GetFrontBuffer, {}, -1, result).object = destination;
    return result;
}

Result RecordingDevice::CreateVertexShader(const std::uint32_t* declaration,
                                           const ShaderProgram& program, std::uint32_t* handle,
                                           std::uint32_t usage) {
    Result result = kOk;
    VertexDeclaration layout;
    if (handle == nullptr || !ParseVertexDeclaration(declaration, kMaxDeclarationTokens, layout)) {
        result = kInvalidCall;
    } else if (InjectFailure(FailPoint::CreateVertexShader)) {
        result = kFail;
    }
    std::uint32_t made = 0;
    if (Succeeded(result)) {
        made = nextShaderHandle_;
        nextShaderHandle_ += 2;
        vertexShaders_.push_back(made);
        vertexShaderSizes_.push_back(layout.size);
    }
    if (handle != nullptr) {
        *handle = made;
    }
    CallRecord& r = Log(DeviceCall::CreateVertexShader, {made, usage}, -1, result);
    r.object = &program;
    if (declaration != nullptr) {
        for (std::uint32_t i = 0; i < kMaxDeclarationTokens; ++i) {
            r.declaration.push_back(declaration[i]);
            if (declaration[i] == kDeclarationEnd) {
                break;
            }
        }
    }
    return result;
}

Result RecordingDevice::DeleteVertexShader(std::uint32_t handle) {
    const auto it = std::find(vertexShaders_.begin(), vertexShaders_.end(), handle);
    const Result result = it != vertexShaders_.end() ? kOk : kInvalidCall;
    if (Succeeded(result)) {
        vertexShaderSizes_.erase(vertexShaderSizes_.begin() + (it - vertexShaders_.begin()));
        vertexShaders_.erase(it);
        if (vertexShader_ == handle) {
            vertexShader_ = 0;
        }
    }
    Log(DeviceCall::DeleteVertexShader, {handle}, -1, result);
    return result;
}

Result RecordingDevice::CreatePixelShader(const ShaderProgram& program, std::uint32_t* handle) {
    Result result = kOk;
    if (handle == nullptr || caps_.pixelShaderVersion < 0x0101) {
        result = kInvalidCall;
    } else if (InjectFailure(FailPoint::CreatePixelShader)) {
        result = kFail;
    }
    std::uint32_t made = 0;
    if (Succeeded(result)) {
        made = nextShaderHandle_;
        nextShaderHandle_ += 2;
        pixelShaders_.push_back(made);
    }
    if (handle != nullptr) {
        *handle = made;
    }
    Log(DeviceCall::CreatePixelShader, {made}, -1, result).object = &program;
    return result;
}

Result RecordingDevice::DeletePixelShader(std::uint32_t handle) {
    const auto it = std::find(pixelShaders_.begin(), pixelShaders_.end(), handle);
    const Result result = it != pixelShaders_.end() ? kOk : kInvalidCall;
    if (Succeeded(result)) {
        pixelShaders_.erase(it);
        if (pixelShader_ == handle) {
            pixelShader_ = 0;
        }
    }
    Log(DeviceCall::DeletePixelShader, {handle}, -1, result);
    return result;
}

Result RecordingDevice::SetVertexShaderConstant(std::uint32_t reg, const void* data,
                                                std::uint32_t count) {
    const bool ok = IsValidConstantRange(reg, data, count, kVertexShaderConstants);
    const Result result = ok ? kOk : kInvalidCall;
    CallRecord& r = Log(DeviceCall::SetVertexShaderConstant, {reg, count}, -1, result);
    if (ok) {
        const auto* v = static_cast<const float*>(data);
        r.constants.assign(v, v + count * 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            vsConstants_[reg + i] = {v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]};
        }
    }
    return result;
}

Result RecordingDevice::SetPixelShaderConstant(std::uint32_t reg, const void* data,
                                               std::uint32_t count) {
    const bool ok = IsValidConstantRange(reg, data, count, kPixelShaderConstants);
    const Result result = ok ? kOk : kInvalidCall;
    CallRecord& r = Log(DeviceCall::SetPixelShaderConstant, {reg, count}, -1, result);
    if (ok) {
        const auto* v = static_cast<const float*>(data);
        r.constants.assign(v, v + count * 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            psConstants_[reg + i] = {v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]};
        }
    }
    return result;
}

Result RecordingDevice::SetVertexShader(std::uint32_t fvfOrHandle) {
    const bool ok =
        IsShaderHandle(fvfOrHandle) ? VertexShaderExists(fvfOrHandle) : FvfStride(fvfOrHandle) != 0;
    const Result result = ok ? kOk : kInvalidCall;
    if (ok) {
        vertexShader_ = fvfOrHandle;
    }
    Log(DeviceCall::SetVertexShader, {fvfOrHandle}, -1, result);
    return result;
}

Result RecordingDevice::SetPixelShader(std::uint32_t handle) {
    const bool ok = handle == 0 || PixelShaderExists(handle);
    const Result result = ok ? kOk : kInvalidCall;
    if (ok) {
        pixelShader_ = handle;
    }
    Log(DeviceCall::SetPixelShader, {handle}, -1, result);
    return result;
}

Result RecordingDevice::SetRenderState(RenderState state, std::uint32_t value) {
    const bool ok = Index(state) < renderStates_.size() && IsValidRenderState(state, value);
    const Result result = ok ? kOk : kInvalidCall;
    if (ok) {
        renderStates_[Index(state)] = value;
    }
    Log(DeviceCall::SetRenderState, {static_cast<std::uint32_t>(state), value}, -1, result);
    return result;
}

Result RecordingDevice::GetRenderState(RenderState state, std::uint32_t& value) const {
    const bool ok = Index(state) < renderStates_.size();
    if (ok) {
        value = renderStates_[Index(state)];
    }
    const Result result = ok ? kOk : kInvalidCall;
    Log(DeviceCall::GetRenderState, {static_cast<std::uint32_t>(state), ok ? value : 0}, -1,
        result);
    return result;
}

Result RecordingDevice::SetTextureStageState(std::uint32_t stage, TextureStageState state,
                                             std::uint32_t value) {
    const bool ok = IsValidTextureStage(stage) && Index(state) < stageStates_[0].size() &&
                    IsValidTextureStageState(state, value);
    const Result result = ok ? kOk : kInvalidCall;
    if (ok) {
        stageStates_[stage][Index(state)] = value;
    }
    Log(DeviceCall::SetTextureStageState, {stage, static_cast<std::uint32_t>(state), value}, -1,
        result);
    return result;
}

Result RecordingDevice::SetTexture(std::uint32_t stage, Texture* texture) {
    const int index = TextureIndex(texture);
    const bool ok = IsValidTextureStage(stage) && (texture == nullptr || index >= 0);
    const Result result = ok ? kOk : kInvalidCall;
    if (ok) {
        textureSlots_[stage] = texture;
    }
    Log(DeviceCall::SetTexture, {stage}, index, result).object = texture;
    return result;
}

Result RecordingDevice::SetTransform(TransformState state, const Matrix4& matrix) {
    const bool ok = IsValidTransformState(state);
    const Result result = ok ? kOk : kInvalidCall;
    if (ok) {
        transforms_[static_cast<std::size_t>(state)] = matrix;
    }
    Log(DeviceCall::SetTransform, {static_cast<std::uint32_t>(state)}, -1, result).matrix = matrix;
    return result;
}

Result RecordingDevice::GetTransform(TransformState state, Matrix4& matrix) const {
    const bool ok = IsValidTransformState(state);
    if (ok) {
        matrix = transforms_[static_cast<std::size_t>(state)];
    }
    const Result result = ok ? kOk : kInvalidCall;
    CallRecord& r = Log(DeviceCall::GetTransform, {static_cast<std::uint32_t>(state)}, -1, result);
    if (ok) {
        r.matrix = matrix;
    }
    return result;
}

Result RecordingDevice::SetMaterial(const Material& material) {
    material_ = material;
    Log(DeviceCall::SetMaterial, {}, -1, kOk).material = material;
    return kOk;
}

Result RecordingDevice::SetLight(std::uint32_t index, const Light& light) {
    const bool ok = IsValidLight(index, light);
    const Result result = ok ? kOk : kInvalidCall;
    if (ok) {
        lights_[index] = light;
    }
    Log(DeviceCall::SetLight, {index}, -1, result).light = light;
    return result;
}

Result RecordingDevice::LightEnable(std::uint32_t index, bool enable) {
    const bool ok = IsValidLightIndex(index);
    const Result result = ok ? kOk : kInvalidCall;
    if (ok) {
        lightEnabled_[index] = enable;
    }
    Log(DeviceCall::LightEnable, {index, enable ? 1u : 0u}, -1, result);
    return result;
}

Result RecordingDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer,
                                        std::uint32_t stride) {
    const int index = BufferIndex(buffer);
    const bool ok =
        IsValidStreamSource(stream, buffer != nullptr, stride) && (buffer == nullptr || index >= 0);
    const Result result = ok ? kOk : kInvalidCall;
    if (ok) {
        streamBuffer_ = buffer;
        streamStride_ = buffer != nullptr ? stride : 0;
    }
    Log(DeviceCall::SetStreamSource, {stream, stride}, index, result).object = buffer;
    return result;
}

Result RecordingDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                      std::uint32_t primitiveCount) {
    const int index = BufferIndex(streamBuffer_);
    Result result = kOk;
    if (!IsValidPrimitiveType(type)) {
        result = kInvalidCall;
    } else if (primitiveCount > 0) {
        const std::uint64_t vertices = PrimitiveVertexCount(type, primitiveCount);
        const auto* buffer = dynamic_cast<const RecordingVertexBuffer*>(streamBuffer_);
        std::uint32_t vertexSize = 0;
        if (IsShaderHandle(vertexShader_)) {
            const auto it = std::find(vertexShaders_.begin(), vertexShaders_.end(), vertexShader_);
            if (it != vertexShaders_.end()) {
                vertexSize =
                    vertexShaderSizes_[static_cast<std::size_t>(it - vertexShaders_.begin())];
            }
        } else {
            vertexSize = FvfStride(vertexShader_);
        }
        if (index < 0 || buffer == nullptr || buffer->Locked() ||
            !DrawFitsBuffer(startVertex, vertices, streamStride_, vertexSize,
                            streamBuffer_->Length())) {
            result = kInvalidCall;
        }
    }
    Log(DeviceCall::DrawPrimitive,
        {static_cast<std::uint32_t>(type), startVertex, primitiveCount, vertexShader_}, index,
        result);
    return result;
}

Result RecordingDevice::Clear(std::uint32_t flags, std::uint32_t color, float z,
                              std::uint32_t stencil) {
    const Result result = IsValidClearFlags(flags) ? kOk : kInvalidCall;
    Log(DeviceCall::Clear, {flags, color, stencil}, -1, result).z = z;
    return result;
}

Result RecordingDevice::BeginScene() {
    const Result result = inScene_ ? kInvalidCall : kOk;
    inScene_ = true;
    Log(DeviceCall::BeginScene, {}, -1, result);
    return result;
}

Result RecordingDevice::EndScene() {
    const Result result = inScene_ ? kOk : kInvalidCall;
    inScene_ = false;
    Log(DeviceCall::EndScene, {}, -1, result);
    return result;
}

Result RecordingDevice::Present() {
    Log(DeviceCall::Present, {}, -1, kOk);
    return kOk;
}

Result RecordingDevice::BeginPrepare() {
    const Result result = saved_ == nullptr ? kOk : kInvalidCall;
    if (result == kOk) {
        saved_ = std::make_unique<SavedState>(SavedState{TrackedState()});
    }
    Log(DeviceCall::BeginPrepare, {}, -1, result);
    return result;
}

Result RecordingDevice::EndPrepare() {
    const Result result = saved_ != nullptr ? kOk : kInvalidCall;
    if (result == kOk) {
        TrackedState() = saved_->values;
        saved_.reset();
    }
    Log(DeviceCall::EndPrepare, {}, -1, result);
    return result;
}
