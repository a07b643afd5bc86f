// The scene's starting device state, read back from the device as a draw
// would see it: what matters is the state in force afterwards, not the order
// of the calls that set it.

#include "shell/DeviceDefaults.h"

#include "ShellTestSupport.h"
#include "math/Matrix.h"
#include "platform/Device.h"
#include "platform/DeviceRules.h"
#include "platform/recording/RecordingDevice.h"
#include "shell/Projection.h"

#include <gtest/gtest.h>

namespace {

class DeviceDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProcessWideValues();
        Caps caps = RecordingDevice::FullCaps();
        caps.maxSimultaneousTextures = 2;
        device.SetCaps(caps);
        SetCurrentDevice(&device);
        StartupSettings.fullscreen = true;
        StartupSettings.width = 1024;
        StartupSettings.height = 512;
    }
    void TearDown() override {
        SetCurrentDevice(nullptr);
        ResetProcessWideValues();
    }

    RecordingDevice device;
    Material material;
    Light light;
};

struct StateCase {
    RenderState state;
    std::uint32_t value;
};

// Touched by the defaults, and left at the device's own start values.
const StateCase kStates[] = {
    {RenderState::CullMode, static_cast<std::uint32_t>(CullMode::CW)},
    {RenderState::ZEnable, 1},
    {RenderState::ZFunc, static_cast<std::uint32_t>(CompareFunc::Less)},
    {RenderState::Ambient, 0xFF000000u},
    {RenderState::Lighting, 0},
    {RenderState::ZWriteEnable, 1},
    {RenderState::AlphaBlendEnable, 0},
    {RenderState::FillMode, static_cast<std::uint32_t>(FillMode::Solid)},
};

void ExpectSceneDefaults(const RecordingDevice& device) {
    for (const StateCase& c : kStates) {
        EXPECT_EQ(device.RenderStateValue(c.state), c.value) << static_cast<int>(c.state);
    }
    // World mirrors z, view is the identity: a point in front of the camera
    // at z = 3 ends up at z = -3 in view space.
    const Matrix4 worldView =
        device.TransformValue(TransformState::World) * device.TransformValue(TransformState::View);
    Vector3 viewPoint;
    TransformPoint(viewPoint, worldView, Vector3(1, 2, 3));
    EXPECT_EQ(viewPoint, Vector3(1, 2, -3));
    // Projection for the full-screen size: aspect 2 squeezes x against y.
    const Matrix4& projection = device.TransformValue(TransformState::Projection);
    EXPECT_EQ(projection, MakeProjectionMatrix(1024, 512));
    EXPECT_FLOAT_EQ(projection(1, 1), 2.0f * projection(0, 0));
    // Light 0 is set but off; lighting is off.
    EXPECT_FALSE(device.LightEnabled(0));
    // Linear filtering on the stages the caps offer, the device's own
    // filtering on the others.
    const std::uint32_t linear = static_cast<std::uint32_t>(TextureFilter::Linear);
    for (std::uint32_t stage = 0; stage < 3; ++stage) {
        for (TextureStageState s : {TextureStageState::MinFilter, TextureStageState::MagFilter,
                                    TextureStageState::MipFilter}) {
            if (stage < 2) {
                EXPECT_EQ(device.TextureStageStateValue(stage, s), linear) << stage;
            } else {
                EXPECT_EQ(device.TextureStageStateValue(stage, s),
                          DefaultTextureStageState(stage, s))
                    << stage;
            }
        }
    }
}

bool SameColor(const ColorValue& a, const ColorValue& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(DeviceDefaultsTest, AFreshDeviceEndsInTheSceneState) {
    material.power = 9.0f; // stale values are replaced
    light.phi = 3.0f;
    ApplyDefaultDeviceState(material, light);

    ExpectSceneDefaults(device);
    // No window: the configured size.
    EXPECT_EQ(ProjectionSize.width, 1024);
    EXPECT_EQ(ProjectionSize.height, 512);
    // The device holds the records the scene keeps.
    EXPECT_TRUE(SameColor(device.CurrentMaterial().diffuse, material.diffuse));
    EXPECT_TRUE(SameColor(device.CurrentMaterial().ambient, material.ambient));
    EXPECT_EQ(material.power, 0.0f);
    EXPECT_EQ(device.LightValue(0).type, light.type);
    EXPECT_EQ(device.LightValue(0).position, light.position);
    EXPECT_EQ(device.LightValue(0).range, light.range);
    EXPECT_EQ(light.phi, 0.0f);
}

TEST_F(DeviceDefaultsTest, AnyEarlierStateGivesTheSameResult) {
    // What a previous scene might have left behind.
    SetState(device, RenderState::CullMode, CullMode::None);
    SetState(device, RenderState::ZFunc, CompareFunc::Always);
    SetState(device, RenderState::Lighting, true);
    SetState(device, RenderState::ZEnable, false);
    device.SetRenderState(RenderState::Ambient, 0xFF123456u);
    device.LightEnable(0, true);
    device.SetTransform(TransformState::View, MakeProjectionMatrix(3, 7));
    SetStage(device, 1, TextureStageState::MagFilter, TextureFilter::Point);

    ApplyDefaultDeviceState(material, light);
    ExpectSceneDefaults(device);
}

TEST_F(DeviceDefaultsTest, WithoutDeviceOnlyRecordsAreFilled) {
    SetCurrentDevice(nullptr);
    ApplyDefaultDeviceState(material, light);
    EXPECT_EQ(light.range, 1000.0f);
    EXPECT_TRUE(SameColor(material.ambient, {1, 1, 1, 1}));
    EXPECT_EQ(device.CountCalls(DeviceCall::SetTransform), 0u);
}

} // namespace
