/*
 * Flies a Camera by writing key flags and mouse motion into process-wide state, running
 * UpdateCamera for a chosen time and comparing the resulting pose. The tests start from the reset
 * pose, at (0, 0, 30) looking along -z. KeyState is cleared around each test, so a key left down
 * cannot move the next camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/window/MouseCapture.h"
#include "platform/window/VirtualKeyCodes.h"
#include "shell/Globals.h"
#include "ui/Camera.h"

namespace {

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override { std::memset(KeyState, 0, sizeof(KeyState)); }
    void TearDown() override { std::memset(KeyState, 0, sizeof(KeyState)); }

    // Holds the keys for one update of `seconds`.
    static void Fly(Camera& camera, std::initializer_list<int> keys, float seconds) {
        // The keys are down for just one update, so the distance flown is speed times `seconds`.
        for (int k : keys) {
            KeyState[k] = 1;
        }
        camera.UpdateCamera(seconds, 1);
        for (int k : keys) {
            KeyState[k] = 0;
        }
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, KeyboardFlightFromTheResetPose) {
    struct Case {
        std::initializer_list<int> keys;
        Vector3 position;
    };
    // Normal speed is 7 units per second, so 'W' goes from z = 30 to 23. The LButton case relies
    // on a new camera having the mouse captured already.
    const Case cases[] = {
        {{'W'}, {0, 0, 23}},
        {{'W', Vk::Shift}, {0, 0, 28}}, // Shift slows to 2 units per second
        {{'W', 'S'}, {0, 0, 30}},       // opposite keys cancel
        {{'D'}, {7, 0, 30}},
        {{Vk::Space}, {0, 2.1f, 30}}, // Space rises at 0.3 of the speed
        {{Vk::LButton}, {0, 0, 23}},  // left button flies forward while captured
    };
    for (const Case& c : cases) {
        Camera camera;
        Fly(camera, c.keys, 1.0f);
        ExpectNear(camera.Pose().position, c.position);
    }
}

TEST_F(CameraTest, MouseButtonsOnlyWhileCaptured) {
    Camera camera;
    camera.ReleaseMouse();
    EXPECT_FALSE(IsMouseCursorCaptured());
    Fly(camera, {Vk::LButton}, 1.0f);
    ExpectNear(camera.Pose().position, {0, 0, 30});
    camera.CaptureMouse();
    // The right button flies backward: 30 + 7 = 37.
    Fly(camera, {Vk::RButton}, 1.0f);
    ExpectNear(camera.Pose().position, {0, 0, 37});
}

TEST_F(CameraTest, PitchStopsAtThePoleAndComesBack) {
    Camera camera;
    // Page Up for 1 s at 7 * 0.3 = 2.1 rad carries the view past the vertical.
    Fly(camera, {Vk::Prior}, 1.0f);
    // The vertical is at about 1.57 rad, so the pitch is held there, and up has swung from +y to
    // +z.
    ExpectNear(camera.Pose().direction, {0, 1, 0});
    ExpectNear(camera.Pose().up, {0, 0, 1});
    Fly(camera, {Vk::Prior}, 0.1f);
    ExpectNear(camera.Pose().direction, {0, 1, 0});
    // Half a second lowers the view by 1.05 rad, to about 0.52 above the horizon, still facing -z.
    Fly(camera, {Vk::Next}, 0.5f);
    EXPECT_LT(camera.Pose().direction.y, 1.0f);
    EXPECT_LT(camera.Pose().direction.z, 0.0f);
}

TEST_F(CameraTest, MouseLookYawsAndPitchesByPixels) {
    Camera camera;
    // 100 px right = 0.5 rad to the right: direction turns toward +x.
    AddMouseLookMotion(100, 0);
    camera.UpdateCamera(0.001f, 1);
    ExpectNear(camera.Pose().direction, {std::sin(0.5f), 0, -std::cos(0.5f)});
    // Upward motion raises the view.
    AddMouseLookMotion(0, -40);
    camera.UpdateCamera(0.001f, 1);
    // Look angles follow pixels, not time: 40 px at 0.005 rad give 0.2 rad even in a 1 ms update.
    EXPECT_NEAR(camera.Pose().direction.y, std::sin(0.2f), 1e-4f);
    KeyState[Vk::WheelUp] = 1;
    camera.UpdateCamera(0.001f, 1);
    // The update itself clears the wheel flag, as a wheel has no release event to do it.
    EXPECT_EQ(KeyState[Vk::WheelUp], 0);
}

TEST_F(CameraTest, ViewMatrixOfTheResetPose) {
    Camera camera;
    const Matrix4 m = camera.ViewMatrix();
    Vector3 p;
    TransformPoint(p, m, {0, 0, 0});
    ExpectNear(p, {0, 0, 30});
    TransformPoint(p, m, {1, 2, 3});
    // View z is the distance ahead of the camera: 30 - 3 = 27.
    ExpectNear(p, {1, 2, 27});
}

} // namespace
