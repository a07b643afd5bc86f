// Readable names and texts of recorded calls.

#include <cstdio>
#include <string>

#include "platform/recording/RecordingLog.h"

namespace {
// Indexed by the numeric value of DeviceCall, so the names must stand in the enum's order.
const char* const kCallNames[] = {
    "GetDeviceCaps",
    "GetDisplayMode",
    "CreateVertexBuffer",
    "CreateTexture",
    "CreateImageSurface",
    "GetFrontBuffer",
    "CreateVertexShader",
    "DeleteVertexShader",
    "CreatePixelShader",
    "DeletePixelShader",
    "SetVertexShaderConstant",
    "SetPixelShaderConstant",
    "SetVertexShader",
    "SetPixelShader",
    "SetRenderState",
    "GetRenderState",
    "SetTextureStageState",
    "SetTexture",
    "SetTransform",
    "GetTransform",
    "SetMaterial",
    "SetLight",
    "LightEnable",
    "SetStreamSource",
    "DrawPrimitive",
    "Clear",
    "BeginScene",
    "EndScene",
    "Present",
    "BeginPrepare",
    "EndPrepare",
    "VertexBufferLock",
    "VertexBufferUnlock",
    "TextureGetLevelDesc",
    "TextureLockRect",
    "TextureUnlockRect",
    "SurfaceGetDesc",
    "SurfaceLockRect",
    "SurfaceUnlockRect",
};
// Catches a name missing or added, but not two names swapped.
static_assert(sizeof(kCallNames) / sizeof(kCallNames[0]) ==
              static_cast<std::size_t>(DeviceCall::Count));

template <std::size_t N>
std::string Named(const char* const (&names)[N], std::uint32_t value, std::uint32_t first) {
    // first is the value that names[0] stands for. With kCulls and first 1, value 3 gives "CCW",
    // while 0 or 9 comes back as a plain number. Testing value >= first before subtracting keeps
    // the unsigned difference from wrapping.
    if (value >= first && value - first < N) {
        return names[value - first];
    }
    return std::to_string(value);
}

std::string Hex(std::uint32_t value) {
    // The longest result, 0x and eight digits, needs 11 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Looked up from 0. No assertion guards this table or those below: a state past the end prints as
// a number, but a name out of order would print wrongly.
const char* const kRenderStates[] = {"ZEnable",   "FillMode", "ZWriteEnable", "SrcBlend",
                                     "DestBlend", "CullMode", "ZFunc",        "AlphaBlendEnable",
                                     "ZBias",     "Lighting", "Ambient",      "NormalizeNormals"};
// Looked up from 1, as are the compare, cull, fill, op and primitive names, so 1 is "Zero" and 5
// is "SrcAlpha". The other tables start at 0.
const char* const kBlends[] = {"Zero",      "One",         "SrcColor",  "InvSrcColor",
                               "SrcAlpha",  "InvSrcAlpha", "DestAlpha", "InvDestAlpha",
                               "DestColor", "InvDestColor"};
const char* const kCompares[] = {"Never",   "Less",     "Equal",        "LessEqual",
                                 "Greater", "NotEqual", "GreaterEqual", "Always"};
const char* const kCulls[] = {"None", "CW", "CCW"};
const char* const kFills[] = {"Point", "Wireframe", "Solid"};
const char* const kStageStates[] = {"ColorOp",   "ColorArg1", "ColorArg2", "AlphaOp",  "AlphaArg1",
                                    "AlphaArg2", "MinFilter", "MagFilter", "MipFilter"};
const char* const kOps[] = {"Disable",    "SelectArg1", "SelectArg2", "Modulate",
                            "Modulate2X", "Modulate4X", "Add",        "DotProduct3"};
// The "3" holds the place of a value without a name, so that 4 still finds "Specular".
const char* const kArgs[] = {"Diffuse", "Current", "Texture", "3", "Specular"};
const char* const kFilters[] = {"None", "Point", "Linear"};
const char* const kPrimitives[] = {"PointList",    "LineList",      "LineStrip",
                                   "TriangleList", "TriangleStrip", "TriangleFan"};
const char* const kTransforms[] = {"World", "View", "Projection"};

std::string RenderStateValueText(std::uint32_t state, std::uint32_t value) {
    switch (static_cast<RenderState>(state)) {
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        return Named(kBlends, value, 1);
    case RenderState::ZFunc:
        return Named(kCompares, value, 1);
    case RenderState::CullMode:
        return Named(kCulls, value, 1);
    case RenderState::FillMode:
        return Named(kFills, value, 1);
    case RenderState::Ambient:
        // Ambient is a packed colour, so hex keeps its channels readable, two digits each.
        return Hex(value);
    // States without a name table, such as ZBias, print their value in decimal.
    default:
        return std::to_string(value);
    }
}

std::string StageValueText(std::uint32_t state, std::uint32_t value) {
    switch (static_cast<TextureStageState>(state)) {
    case TextureStageState::ColorOp:
    case TextureStageState::AlphaOp:
        return Named(kOps, value, 1);
    case TextureStageState::ColorArg1:
    case TextureStageState::ColorArg2:
    case TextureStageState::AlphaArg1:
    case TextureStageState::AlphaArg2:
        return Named(kArgs, value, 0);
    // Whatever is not an op or an argument is read as a filter, so an unknown state with value 2
    // also prints "Linear".
    default:
        return Named(kFilters, value, 0);
    }
}

std::string Resource(const char* kind, int index) {
    // A negative index stands for no resource. Index 4 of kind "texture" gives "texture#4".
    return index < 0 ? std::string("null") : std::string(kind) + "#" + std::to_string(index);
}

std::string FloatText(float v) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 1.0f prints as "1" and a third as
    // "0.333333". The text is for reading and cannot restore the exact float.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}
} // namespace

const char* DeviceCallName(DeviceCall call) {
    const auto i = static_cast<std::size_t>(call);
    // The bound is checked before indexing, so a value outside the enum gives "?" and no read past
    // the table.
    return i < static_cast<std::size_t>(DeviceCall::Count) ? kCallNames[i] : "?";
}

// Writes a call as its name with the arguments in parentheses. The same args slot means something
// different in each call, so every case must agree with how that call was recorded; a changed slot
// order has to be changed here too.
std::string CallRecord::Text() const {
    const auto& a = args;
    auto u = [](std::uint32_t v) { return std::to_string(v); };
    std::string body;
    switch (call) {
    case DeviceCall::CreateVertexBuffer:
        body = u(a[0]) + ", " + Hex(a[1]) + ", " + Hex(a[2]) + ", " + u(a[3]);
        break;
    case DeviceCall::CreateTexture:
        body = u(a[0]) + ", " + u(a[1]) + ", " + u(a[2]) + ", " + Hex(a[3]) + ", " + u(a[4]) +
               ", " + u(a[5]);
        break;
    case DeviceCall::CreateImageSurface:
        body = u(a[0]) + ", " + u(a[1]) + ", " + u(a[2]);
        break;
    case DeviceCall::CreateVertexShader:
        body = Hex(a[1]);
        break;
    case DeviceCall::DeleteVertexShader:
    case DeviceCall::DeletePixelShader:
    case DeviceCall::SetPixelShader:
        body = u(a[0]);
        break;
    case DeviceCall::SetVertexShader:
        // The value is either a shader handle, shown in decimal, or a vertex format code, whose
        // flag bits are easier to read in hex.
        body = IsShaderHandle(a[0]) ? u(a[0]) : Hex(a[0]);
        break;
    case DeviceCall::SetVertexShaderConstant:
    case DeviceCall::SetPixelShaderConstant:
        body = u(a[0]);
        // The list sets how many values follow: a[0] of 4 with 1, 0, 0.5 and 1 gives "4, 1, 0,
        // 0.5, 1". An empty list leaves a[0] alone.
        for (float v : constants) {
            body += ", " + FloatText(v);
        }
        break;
    case DeviceCall::SetRenderState:
    case DeviceCall::GetRenderState:
        // The state in a[0] also chooses how a[1] is worded: CullMode with value 2 reads
        // "CullMode, CW".
        body = Named(kRenderStates, a[0], 0) + ", " + RenderStateValueText(a[0], a[1]);
        break;
    case DeviceCall::SetTextureStageState:
        // Here a[1] is the state that chooses the wording of a[2]; a[0] prints as a number.
        body = u(a[0]) + ", " + Named(kStageStates, a[1], 0) + ", " + StageValueText(a[1], a[2]);
        break;
    case DeviceCall::SetTexture:
        body = u(a[0]) + ", " + Resource("texture", resource);
        break;
    case DeviceCall::SetTransform:
    case DeviceCall::GetTransform:
        // Only the transform is named; its matrix is left out of the text.
        body = Named(kTransforms, a[0], 0);
        break;
    case DeviceCall::SetLight:
        body = u(a[0]);
        break;
    case DeviceCall::LightEnable:
        body = u(a[0]) + ", " + u(a[1]);
        break;
    case DeviceCall::SetStreamSource:
        body = u(a[0]) + ", " + Resource("buffer", resource) + ", " + u(a[1]);
        break;
    case DeviceCall::DrawPrimitive:
        // Primitive types count from 1, so 4, 0 and 2 in the slots give "TriangleList, 0, 2".
        body = Named(kPrimitives, a[0], 1) + ", " + u(a[1]) + ", " + u(a[2]);
        break;
    case DeviceCall::Clear:
        // z is held outside args as a float but printed third, so a[2] follows it.
        body = Hex(a[0]) + ", " + Hex(a[1]) + ", " + FloatText(z) + ", " + u(a[2]);
        break;
    case DeviceCall::VertexBufferLock:
        body = Resource("buffer", resource) + ", " + u(a[0]) + ", " + u(a[1]) + ", " + Hex(a[2]);
        break;
    case DeviceCall::VertexBufferUnlock:
        body = Resource("buffer", resource);
        break;
    case DeviceCall::TextureGetLevelDesc:
    case DeviceCall::TextureUnlockRect:
        body = Resource("texture", resource) + ", " + u(a[0]);
        break;
    case DeviceCall::TextureLockRect:
        body = Resource("texture", resource) + ", " + u(a[0]) + ", " + Hex(a[1]);
        break;
    case DeviceCall::SurfaceLockRect:
        body = Hex(a[0]);
        break;
    // Calls without a case, such as BeginScene, get empty parentheses.
    default:
        break;
    }
    return std::string(Name()) + "(" + body + ")";
}
