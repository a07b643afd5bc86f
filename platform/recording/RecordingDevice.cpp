/*
 * Passes device calls to the front end first and then appends a record holding the arguments and
 * the result, so refused calls appear in the log too. Log() returns the new record, and methods
 * with more to keep than integers (matrices, constants, vertex bytes) fill in its other fields
 * straight away. The queries read two separate sources: the log for what was called, and the front
 * end's State() for what is in effect now. Buffers and textures are tied to their log entries by
 * index, and the shared link tells them which device they belong to.
 */
#include "platform/recording/RecordingDevice.h"

#include <algorithm>

#include "platform/DeviceRules.h"
#include "platform/VertexDeclaration.h"
#include "platform/recording/RecordingResources.h"

namespace {
std::size_t Index(RenderState s) {
    return static_cast<std::size_t>(s);
}
std::size_t Index(TextureStageState s) {
    return static_cast<std::size_t>(s);
}
} // namespace

RecordingDevice::RecordingDevice() : link_(std::make_shared<RecordingLink>()) {
    // The link must point at the log before the backend is used, since the backend reaches the log
    // through it without a null check.
    link_->log = &log_;
    auto backend = std::make_unique<RecordingBackend>(link_);
    // The plain pointer is taken before the move, because afterwards the front end owns the
    // backend and the local pointer is empty. It stays usable as long as front_ keeps that
    // backend.
    backend_ = backend.get();
    front_ = std::make_unique<DeviceFront>(std::move(backend), FullCaps());
}

RecordingDevice::~RecordingDevice() {
    // Resources share ownership of the link and may outlive the device. Clearing the pointer here,
    // before the members are destroyed, lets them see that the log is gone instead of following a
    // dangling pointer.
    link_->log = nullptr;
}

Caps RecordingDevice::FullCaps() {
    return FullDeviceCaps();
}

Caps RecordingDevice::CodePathCaps(int codePath) {
    // The leading :: picks the free function; without it the name would resolve to this member,
    // which would call itself without end.
    return ::CodePathCaps(codePath);
}

// ---------------------------------------------------------------- log queries

std::vector<std::string> RecordingDevice::CallTexts() const {
    std::vector<std::string> texts;
    texts.reserve(log_.calls.size());
    for (const CallRecord& r : log_.calls) {
        texts.push_back(r.Text());
    }
    return texts;
}

std::vector<std::string> RecordingDevice::CallTexts(std::initializer_list<DeviceCall> only) const {
    std::vector<std::string> texts;
    for (const CallRecord& r : log_.calls) {
        // The result keeps the order of the log, not that of the list, and repeated calls stay
        // repeated. An empty list selects nothing.
        if (std::find(only.begin(), only.end(), r.call) != only.end()) {
            texts.push_back(r.Text());
        }
    }
    return texts;
}

std::vector<std::string> RecordingDevice::CallNames() const {
    std::vector<std::string> names;
    names.reserve(log_.calls.size());
    for (const CallRecord& r : log_.calls) {
        // Names leave out the arguments and the result, so this suits checks of call order alone.
        names.emplace_back(r.Name());
    }
    return names;
}

std::size_t RecordingDevice::CountCalls(DeviceCall call) const {
    return static_cast<std::size_t>(
        std::count_if(log_.calls.begin(), log_.calls.end(),
                      [call](const CallRecord& r) { return r.call == call; }));
}

int RecordingDevice::BufferIndex(const VertexBuffer* buffer) const {
    // The front end is asked for the backend's object behind the caller's pointer, and the
    // dynamic_cast gives null if that is null or of another type.
    const auto* b = dynamic_cast<const RecordingVertexBuffer*>(front_->BackendOf(buffer));
    // The order of the tests matters: the owner is compared before the index is used, since an
    // index from another device could lie outside this log. A record outlives its buffer, so alive
    // is what rules out destroyed ones.
    return b != nullptr && b->Owner() == link_.get() &&
                   log_.buffers[static_cast<std::size_t>(b->Index())].alive
               ? b->Index()
               : -1;
}

int RecordingDevice::TextureIndex(const Texture* texture) const {
    // Works as BufferIndex does, against the texture records, which are numbered separately:
    // buffer 0 and texture 0 can both exist.
    const auto* t = dynamic_cast<const RecordingTexture*>(front_->BackendOf(texture));
    return t != nullptr && t->Owner() == link_.get() &&
                   log_.textures[static_cast<std::size_t>(t->Index())].alive
               ? t->Index()
               : -1;
}

// ---------------------------------------------------------------- tracked state

std::uint32_t RecordingDevice::RenderStateValue(RenderState state) const {
    // A state beyond the tracked table answers 0, which looks the same as a state whose value is
    // 0.
    return Index(state) < State().renderStates.size() ? State().renderStates[Index(state)] : 0;
}

std::uint32_t RecordingDevice::TextureStageStateValue(std::uint32_t stage,
                                                      TextureStageState state) const {
    // Both indices are checked before the lookup; all stages have the same number of states, so
    // the size of stage 0 serves for each.
    if (stage >= kMaxTextureStages || Index(state) >= State().stageStates[0].size()) {
        return 0;
    }
    return State().stageStates[stage][Index(state)];
}

Texture* RecordingDevice::BoundTexture(std::uint32_t stage) const {
    // Null means either that nothing is bound or that the stage is out of range.
    return stage < kMaxTextureStages ? State().textures[stage] : nullptr;
}

const Matrix4& RecordingDevice::TransformValue(TransformState state) const {
    // The function returns a reference and so needs an existing matrix: a state above 2 is clamped
    // and answers the one at index 2.
    return State().transforms[std::min<std::size_t>(static_cast<std::size_t>(state), 2)];
}

const Light& RecordingDevice::LightValue(std::uint32_t index) const {
    // An index past the end answers the last light rather than a default one, so use LightEnabled,
    // which gives false there, to tell whether a light is on.
    return State().lights[std::min(index, kMaxLights - 1)];
}

bool RecordingDevice::LightEnabled(std::uint32_t index) const {
    return index < kMaxLights && State().lightEnabled[index];
}

Vector4 RecordingDevice::VertexShaderConstant(std::uint32_t reg) const {
    if (reg >= kVertexShaderConstants) {
        return Vector4();
    }
    // Registers are stored as one flat run of floats, four to a register: register 5 starts at
    // float 20 and covers 20 to 23. Past the last register the answer is a default Vector4.
    const float* v = &State().vsConstants[reg * 4];
    return {v[0], v[1], v[2], v[3]};
}

Vector4 RecordingDevice::PixelShaderConstant(std::uint32_t reg) const {
    if (reg >= kPixelShaderConstants) {
        return Vector4();
    }
    // Same flat layout as the vertex shader constants, but with its own register limit.
    const float* v = &State().psConstants[reg * 4];
    return {v[0], v[1], v[2], v[3]};
}

// ---------------------------------------------------------------- Device: every call goes
// to the front end and into the log with its result.

Result RecordingDevice::GetDeviceCaps(Caps& caps) const {
    const Result result = front_->GetDeviceCaps(caps);
    // Logging works in const methods because log_ is mutable. Queries made through the Device
    // interface therefore count in Calls() and CountCalls, unlike the accessors above.
    Log(DeviceCall::GetDeviceCaps, {}, -1, result);
    return result;
}

Result RecordingDevice::GetDisplayMode(DisplayMode& mode) const {
    const Result result = front_->GetDisplayMode(mode);
    Log(DeviceCall::GetDisplayMode, {}, -1, result);
    return result;
}

Result RecordingDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                           std::uint32_t fvf, Pool pool,
                                           std::unique_ptr<VertexBuffer>& out) {
    // The front end must run first, because the index logged as the resource can be found only
    // once out holds the new buffer.
    const Result result = front_->CreateVertexBuffer(length, usage, fvf, pool, out);
    Log(DeviceCall::CreateVertexBuffer, {length, usage, fvf, static_cast<std::uint32_t>(pool)},
        BufferIndex(out.get()), result);
    return result;
}

Result RecordingDevice::CreateTexture(std::uint32_t width, std::uint32_t height,
                                      std::uint32_t levels, std::uint32_t usage, Format format,
                                      Pool pool, std::unique_ptr<Texture>& out) {
    const Result result = front_->CreateTexture(width, height, levels, usage, format, pool, out);
    Log(DeviceCall::CreateTexture,
        {width, height, levels, usage, static_cast<std::uint32_t>(format),
         static_cast<std::uint32_t>(pool)},
        TextureIndex(out.get()), result);
    return result;
}

Result RecordingDevice::CreateImageSurface(std::uint32_t width, std::uint32_t height, Format format,
                                           std::unique_ptr<Surface>& out) {
    const Result result = front_->CreateImageSurface(width, height, format, out);
    // Image surfaces have no entry in the log's resource lists, so the index is -1 and the record
    // keeps the address instead. It serves for comparison only, as the surface may be destroyed
    // while the record remains.
    Log(DeviceCall::CreateImageSurface, {width, height, static_cast<std::uint32_t>(format)}, -1,
        result)
        .object = out.get();
    return result;
}

Result RecordingDevice::GetFrontBuffer(Surface* destination) {
    const Result result = front_->GetFrontBuffer(destination);
    Log(DeviceCall::GetFrontBuffer, {}, -1, result).object = destination;
    return result;
}

Result RecordingDevice::CreateVertexShader(const std::uint32_t* declaration,
                                           const ShaderProgram& program, std::uint32_t* handle,
                                           std::uint32_t usage) {
    const Result result = front_->CreateVertexShader(declaration, program, handle, usage);
    // The handle is read after the front end has run, so on success it is the one just made; a
    // null handle pointer is logged as 0.
    CallRecord& r =
        Log(DeviceCall::CreateVertexShader, {handle != nullptr ? *handle : 0, usage}, -1, result);
    r.object = &program;
    if (declaration != nullptr) {
        // Copies the tokens up to and including the end token, so two tokens and the end give
        // three entries. The limit stops the read if no end token turns up. This happens for
        // refused declarations too, so a test can see what was passed.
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
    const Result result = front_->DeleteVertexShader(handle);
    Log(DeviceCall::DeleteVertexShader, {handle}, -1, result);
    return result;
}

Result RecordingDevice::CreatePixelShader(const ShaderProgram& program, std::uint32_t* handle) {
    const Result result = front_->CreatePixelShader(program, handle);
    Log(DeviceCall::CreatePixelShader, {handle != nullptr ? *handle : 0}, -1, result).object =
        &program;
    return result;
}

Result RecordingDevice::DeletePixelShader(std::uint32_t handle) {
    const Result result = front_->DeletePixelShader(handle);
    Log(DeviceCall::DeletePixelShader, {handle}, -1, result);
    return result;
}

Result RecordingDevice::SetVertexShaderConstant(std::uint32_t reg, const void* data,
                                                std::uint32_t count) {
    const Result result = front_->SetVertexShaderConstant(reg, data, count);
    CallRecord& r = Log(DeviceCall::SetVertexShaderConstant, {reg, count}, -1, result);
    // The data is read only after the front end accepted the call; a refused call may have come
    // with a bad pointer or count, and its record keeps an empty list.
    if (Succeeded(result)) {
        const auto* v = static_cast<const float*>(data);
        // A register is four floats, so a count of 2 copies 8. The copy keeps the values even if
        // the caller reuses its array.
        r.constants.assign(v, v + count * 4);
    }
    return result;
}

Result RecordingDevice::SetPixelShaderConstant(std::uint32_t reg, const void* data,
                                               std::uint32_t count) {
    const Result result = front_->SetPixelShaderConstant(reg, data, count);
    CallRecord& r = Log(DeviceCall::SetPixelShaderConstant, {reg, count}, -1, result);
    // As for the vertex shader constants, a refused call leaves the list empty and its data
    // unread.
    if (Succeeded(result)) {
        const auto* v = static_cast<const float*>(data);
        r.constants.assign(v, v + count * 4);
    }
    return result;
}

Result RecordingDevice::SetVertexShader(std::uint32_t fvfOrHandle) {
    const Result result = front_->SetVertexShader(fvfOrHandle);
    Log(DeviceCall::SetVertexShader, {fvfOrHandle}, -1, result);
    return result;
}

Result RecordingDevice::SetPixelShader(std::uint32_t handle) {
    const Result result = front_->SetPixelShader(handle);
    Log(DeviceCall::SetPixelShader, {handle}, -1, result);
    return result;
}

Result RecordingDevice::SetRenderState(RenderState state, std::uint32_t value) {
    const Result result = front_->SetRenderState(state, value);
    Log(DeviceCall::SetRenderState, {static_cast<std::uint32_t>(state), value}, -1, result);
    return result;
}

Result RecordingDevice::GetRenderState(RenderState state, std::uint32_t& value) const {
    const Result result = front_->GetRenderState(state, value);
    // After a failure value may not have been written, so 0 is logged; check the record's result
    // before trusting a 0.
    Log(DeviceCall::GetRenderState,
        {static_cast<std::uint32_t>(state), Succeeded(result) ? value : 0}, -1, result);
    return result;
}

Result RecordingDevice::SetTextureStageState(std::uint32_t stage, TextureStageState state,
                                             std::uint32_t value) {
    const Result result = front_->SetTextureStageState(stage, state, value);
    Log(DeviceCall::SetTextureStageState, {stage, static_cast<std::uint32_t>(state), value}, -1,
        result);
    return result;
}

Result RecordingDevice::SetTexture(std::uint32_t stage, Texture* texture) {
    const Result result = front_->SetTexture(stage, texture);
    // An index of -1 covers both a null texture and one that is not a live texture of this device;
    // the object pointer tells the two apart.
    Log(DeviceCall::SetTexture, {stage}, TextureIndex(texture), result).object = texture;
    return result;
}

Result RecordingDevice::SetTransform(TransformState state, const Matrix4& matrix) {
    const Result result = front_->SetTransform(state, matrix);
    // The matrix is stored whatever the result, so a record shows what was asked for, while
    // TransformValue shows what took effect.
    Log(DeviceCall::SetTransform, {static_cast<std::uint32_t>(state)}, -1, result).matrix = matrix;
    return result;
}

Result RecordingDevice::GetTransform(TransformState state, Matrix4& matrix) const {
    const Result result = front_->GetTransform(state, matrix);
    CallRecord& r = Log(DeviceCall::GetTransform, {static_cast<std::uint32_t>(state)}, -1, result);
    // Here the matrix is an output, so it is kept only on success; otherwise the record holds a
    // default matrix.
    if (Succeeded(result)) {
        r.matrix = matrix;
    }
    return result;
}

Result RecordingDevice::SetMaterial(const Material& material) {
    const Result result = front_->SetMaterial(material);
    Log(DeviceCall::SetMaterial, {}, -1, result).material = material;
    return result;
}

Result RecordingDevice::SetLight(std::uint32_t index, const Light& light) {
    const Result result = front_->SetLight(index, light);
    Log(DeviceCall::SetLight, {index}, -1, result).light = light;
    return result;
}

Result RecordingDevice::LightEnable(std::uint32_t index, bool enable) {
    const Result result = front_->LightEnable(index, enable);
    // The flag becomes 1 or 0 because the argument list holds integers only.
    Log(DeviceCall::LightEnable, {index, enable ? 1u : 0u}, -1, result);
    return result;
}

Result RecordingDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer,
                                        std::uint32_t stride) {
    const Result result = front_->SetStreamSource(stream, buffer, stride);
    Log(DeviceCall::SetStreamSource, {stream, stride}, BufferIndex(buffer), result).object = buffer;
    return result;
}

Result RecordingDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                      std::uint32_t primitiveCount) {
    const Result result = front_->DrawPrimitive(type, startVertex, primitiveCount);
    // The draw names no buffer itself, so the one bound by SetStreamSource is looked up in the
    // tracked state; the shader in use is logged from there too.
    const int buffer = BufferIndex(State().streamBuffer);
    CallRecord& record =
        Log(DeviceCall::DrawPrimitive,
            {static_cast<std::uint32_t>(type), startVertex, primitiveCount, State().vertexShader},
            buffer, result);
    // The copy needs a live buffer of this device, since the bytes come from its log entry. The
    // reference to the new record stays valid here because nothing else is logged before the
    // method returns.
    if (keepDrawnVertices_ && Succeeded(result) && buffer >= 0) {
        // The front end checked that the range lies inside the buffer.
        const std::vector<std::uint8_t>& data = log_.buffers[static_cast<std::size_t>(buffer)].data;
        // The 64-bit stride makes both products below 64-bit, so large vertex numbers do not wrap.
        // With stride 32, start vertex 2 and 12 vertices, the range is bytes 64 up to but not
        // including 448.
        const std::uint64_t stride = State().streamStride;
        const std::uint64_t begin = startVertex * stride;
        const std::uint64_t end = begin + PrimitiveVertexCount(type, primitiveCount) * stride;
        if (end <= data.size()) {
            record.vertices.assign(data.begin() + static_cast<std::ptrdiff_t>(begin),
                                   data.begin() + static_cast<std::ptrdiff_t>(end));
        }
    }
    return result;
}

Result RecordingDevice::Clear(std::uint32_t flags, std::uint32_t color, float z,
                              std::uint32_t stencil) {
    const Result result = front_->Clear(flags, color, z, stencil);
    // The depth has its own float field, so stencil follows color directly as the third integer
    // argument.
    Log(DeviceCall::Clear, {flags, color, stencil}, -1, result).z = z;
    return result;
}

Result RecordingDevice::BeginScene() {
    const Result result = front_->BeginScene();
    Log(DeviceCall::BeginScene, {}, -1, result);
    return result;
}

Result RecordingDevice::EndScene() {
    const Result result = front_->EndScene();
    Log(DeviceCall::EndScene, {}, -1, result);
    return result;
}

Result RecordingDevice::Present() {
    const Result result = front_->Present();
    Log(DeviceCall::Present, {}, -1, result);
    return result;
}

Result RecordingDevice::BeginPrepare() {
    const Result result = front_->BeginPrepare();
    // This record and the one from EndPrepare let a reader of the log tell the draws made while
    // preparing from those in frames.
    Log(DeviceCall::BeginPrepare, {}, -1, result);
    return result;
}

Result RecordingDevice::EndPrepare() {
    const Result result = front_->EndPrepare();
    Log(DeviceCall::EndPrepare, {}, -1, result);
    return result;
}
