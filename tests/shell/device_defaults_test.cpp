/*
 * Checks what ApplyDefaultDeviceState writes to its material and light, to the process-wide
 * projection size and to the current device. The main test installs a recording device, walks its
 * call log to compare order and arguments, then asks it for the final state values. The second
 * test runs with no device and looks at the records alone. The current device and the settings are
 * shared by the whole process, so the fixture resets them around each test.
 */
#include "shell/DeviceDefaults.h"

#include "ShellTestSupport.h"
#include "platform/Device.h"
#include "platform/recording/RecordingDevice.h"

#include <gtest/gtest.h>

namespace {

class DeviceDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProcessWideValues(); }
    void TearDown() override {
        // The recording device is a local of the test body and is already destroyed at this point,
        // so the pointer to it must not stay behind for the next test.
        SetCurrentDevice(nullptr);
        ResetProcessWideValues();
    }
};

// Exact comparison is enough because the defaults are small whole numbers, which a float holds
// without rounding.
bool SameColor(const ColorValue& c, float r, float g, float b, float a) {
    return c.r == r && c.g == g && c.b == b && c.a == a;
}

TEST_F(DeviceDefaultsTest, FillsRecordsAndSetsStatesInOrder) {
    RecordingDevice device;
    Caps caps = RecordingDevice::FullCaps();
    // Two texture stages with three filters each account for the six SetTextureStageState calls
    // expected below. Changing this number changes that list and the stage loop near the end.
    caps.maxSimultaneousTextures = 2;
    device.SetCaps(caps);
    SetCurrentDevice(&device);
    StartupSettings.fullscreen = true;
    StartupSettings.width = 1024;
    StartupSettings.height = 512;

    Material material;
    Light light;
    material.power = 9.0f; // stale values are replaced
    light.phi = 3.0f;
    ApplyDefaultDeviceState(material, light);

    EXPECT_TRUE(SameColor(material.diffuse, 1, 1, 1, 1));
    EXPECT_TRUE(SameColor(material.ambient, 1, 1, 1, 1));
    EXPECT_TRUE(SameColor(material.specular, 0, 0, 0, 0));
    EXPECT_TRUE(SameColor(material.emissive, 0, 0, 0, 0));
    EXPECT_EQ(material.power, 0.0f);

    EXPECT_EQ(light.type, LightType::Point);
    EXPECT_TRUE(SameColor(light.diffuse, 1, 1, 1, 1));
    EXPECT_TRUE(SameColor(light.specular, 0, 0, 0, 0));
    EXPECT_TRUE(SameColor(light.ambient, 0, 0, 0, 1));
    EXPECT_EQ(light.position, Vector3(0, 0, -10));
    EXPECT_EQ(light.direction, Vector3(0, 0, 1));
    EXPECT_EQ(light.range, 1000.0f);
    EXPECT_EQ(light.falloff, 0.0f);
    EXPECT_EQ(light.attenuation0, 1.0f);
    EXPECT_EQ(light.attenuation1, 0.0f);
    EXPECT_EQ(light.attenuation2, 0.0f);
    EXPECT_EQ(light.theta, 0.0f);
    EXPECT_EQ(light.phi, 0.0f);

    // No window: the configured size.
    EXPECT_EQ(ProjectionSize.width, 1024);
    EXPECT_EQ(ProjectionSize.height, 512);

    // The expected world matrix is the identity with the z axis turned round: the point (1, 2, 3)
    // goes to (1, 2, -3).
    Matrix4 world = Matrix4::MakeIdentity();
    world(2, 2) = -1.0f;
    std::vector<std::string> order;
    for (const CallRecord& call : device.Calls()) {
        // Asking for capabilities changes no state, so those calls may come anywhere and in any
        // number without breaking the order check.
        if (call.call == DeviceCall::GetDeviceCaps) {
            continue;
        }
        order.push_back(call.Name());
        // Arguments are checked here where the log carries them. The projection matrix has no
        // branch; one of its elements is checked at the end of the test.
        switch (call.call) {
        case DeviceCall::SetTransform:
            if (call.args[0] == static_cast<std::uint32_t>(TransformState::World)) {
                EXPECT_EQ(call.matrix, world);
            } else if (call.args[0] == static_cast<std::uint32_t>(TransformState::View)) {
                EXPECT_EQ(call.matrix, Matrix4::MakeIdentity());
            }
            break;
        case DeviceCall::SetMaterial:
            EXPECT_TRUE(SameColor(call.material.diffuse, 1, 1, 1, 1));
            break;
        case DeviceCall::SetLight:
            EXPECT_EQ(call.args[0], 0u);
            EXPECT_EQ(call.light.range, 1000.0f);
            break;
        case DeviceCall::LightEnable:
            // The light is set up at index 0 but switched off: the second argument is the enable
            // flag.
            EXPECT_EQ(call.args[0], 0u);
            EXPECT_EQ(call.args[1], 0u);
            break;
        default:
            break;
        }
    }
    // The list holds names only, so two swapped render states would still match. The values read
    // back afterwards cover the five states set by the five SetRenderState entries.
    const std::vector<std::string> expectedOrder = {
        "SetTransform", // projection
        "SetRenderState",
        "SetRenderState",
        "SetRenderState",
        "SetTransform",
        "SetTransform",
        "SetMaterial",
        "SetLight",
        "LightEnable",
        "SetRenderState",
        "SetTextureStageState",
        "SetTextureStageState",
        "SetTextureStageState",
        "SetTextureStageState",
        "SetTextureStageState",
        "SetTextureStageState",
        "SetRenderState",
    };
    EXPECT_EQ(order, expectedOrder);

    EXPECT_EQ(device.RenderStateValue(RenderState::CullMode),
              static_cast<std::uint32_t>(CullMode::CW));
    EXPECT_EQ(device.RenderStateValue(RenderState::ZEnable), 1u);
    EXPECT_EQ(device.RenderStateValue(RenderState::ZFunc),
              static_cast<std::uint32_t>(CompareFunc::Less));
    EXPECT_EQ(device.RenderStateValue(RenderState::Ambient), 0xFF000000u);
    EXPECT_EQ(device.RenderStateValue(RenderState::Lighting), 0u);
    EXPECT_FALSE(device.LightEnabled(0));
    for (std::uint32_t stage = 0; stage < 2; ++stage) {
        for (TextureStageState s : {TextureStageState::MinFilter, TextureStageState::MagFilter,
                                    TextureStageState::MipFilter}) {
            EXPECT_EQ(device.TextureStageStateValue(stage, s),
                      static_cast<std::uint32_t>(TextureFilter::Linear));
        }
    }
    // This element is computed and not copied, so the comparison allows a few units in the last
    // place.
    EXPECT_FLOAT_EQ(device.TransformValue(TransformState::Projection)(1, 1), 2.4142134f);
}

// No device is installed here, so the call has to get by without one and still fill both records.
TEST_F(DeviceDefaultsTest, WithoutDeviceOnlyRecordsAreFilled) {
    Material material;
    Light light;
    ApplyDefaultDeviceState(material, light);
    EXPECT_EQ(light.range, 1000.0f);
    EXPECT_TRUE(SameColor(material.ambient, 1, 1, 1, 1));
}

} // namespace
