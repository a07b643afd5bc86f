/*
 * Turns held keys and mouse motion into a pose, and the pose into a matrix. Each action has three
 * key slots in keys_, and the mouse buttons occupy the third only while the mouse is captured, so
 * Held needs no special case for them. UpdateCamera moves first, then yaws all three axes, then
 * pitches, then renormalises; ViewMatrix relies on those axes being unit length and perpendicular.
 */
#include "ui/Camera.h"

#include <cmath>

#include "platform/Device.h"
#include "platform/window/MouseCapture.h"
#include "platform/window/VirtualKeyCodes.h"
#include "shell/Globals.h"

namespace {
constexpr float kMouseRadiansPerPixel = 0.005f;
} // namespace

const Camera::Binding Camera::kBindings[ActionCount] = {
    {Reset, Vk::Key('R'), kNoKey},      {Forward, Vk::Up, Vk::Key('W')},
    {Backward, Vk::Down, Vk::Key('S')}, {Rise, Vk::Home, Vk::Space},
    {Sink, Vk::End, Vk::Key('C')},      {Right, Vk::Insert, Vk::Key('D')},
    {Left, Vk::Delete, Vk::Key('A')},   {TurnLeft, Vk::Left, kNoKey},
    {TurnRight, Vk::Right, kNoKey},     {LookUp, Vk::Prior, kNoKey},
    {LookDown, Vk::Next, kNoKey},       {Slow, Vk::Shift, Vk::Key('X')},
};

Camera::Camera() {
    for (auto& slots : keys_) {
        slots[0] = slots[1] = slots[2] = kNoKey;
    }
    // Slots are found through b.action, so the table's row order does not matter. CaptureMouse has
    // to follow this set-up, which would otherwise wipe its third slots.
    for (const Binding& b : kBindings) {
        keys_[b.action][0] = b.key;
        keys_[b.action][1] = b.otherKey;
    }
    KeyState[Vk::LButton] = 0;
    KeyState[Vk::RButton] = 0;
    CaptureMouse();
    ResetCamera();
}

Camera::~Camera() {
    if (captured_) {
        ReleaseMouseCursor();
    }
}

void Camera::CaptureMouse() {
    CaptureMouseCursor();
    keys_[Forward][2] = Vk::LButton;
    keys_[Backward][2] = Vk::RButton;
    // A button pressed before the capture must not count as flight afterwards.
    KeyState[Vk::LButton] = 0;
    KeyState[Vk::RButton] = 0;
    captured_ = true;
}

void Camera::ReleaseMouse() {
    if (captured_) {
        ReleaseMouseCursor();
    }
    keys_[Forward][2] = kNoKey;
    keys_[Backward][2] = kNoKey;
    KeyState[Vk::LButton] = 0;
    KeyState[Vk::RButton] = 0;
    captured_ = false;
}

void Camera::ResetCamera() {
    if (captured_) {
        // Re-centring the cursor: motion gathered so far is dropped.
        TakeMouseLookMotion();
    }
    pose_.position = {0.0f, 0.0f, 30.0f};
    pose_.direction = {0.0f, 0.0f, -1.0f};
    pose_.up = {0.0f, 1.0f, 0.0f};
    pose_.right = {1.0f, 0.0f, 0.0f};
}

bool Camera::Held(Action action) const {
    for (std::uint8_t key : keys_[action]) {
        // kNoKey marks an empty slot and is skipped before KeyState is read.
        if (key != kNoKey && KeyState[key] != 0) {
            return true;
        }
    }
    return false;
}

void Camera::UpdateCamera(float frameTime, int /*rotationMode*/) {
    // A 0.02 s frame moves 0.14 units at normal speed and 0.04 with Slow held.
    const float factor = Held(Slow) ? 2.0f : 7.0f;
    const float step = factor * frameTime;
    if (Held(Reset)) {
        ResetCamera();
    }

    float forward = 0.0f, vertical = 0.0f, side = 0.0f, yaw = 0.0f, pitch = 0.0f;
    if (Held(Forward))
        forward = step;
    // Subtracting rather than assigning lets opposite keys cancel out.
    if (Held(Backward))
        forward -= step;
    if (Held(Rise))
        vertical = 0.3f * step;
    if (Held(Sink))
        vertical -= 0.3f * step;
    if (Held(Right))
        side = step;
    if (Held(Left))
        side -= step;
    if (Held(TurnLeft))
        yaw = 0.3f * step;
    if (Held(TurnRight))
        yaw -= 0.3f * step;
    if (Held(LookUp))
        pitch = 0.3f * step;
    if (Held(LookDown))
        pitch -= 0.3f * step;

    if (captured_) {
        const MouseMotion motion = TakeMouseLookMotion();
        // Not scaled by frameTime, since the motion is already a distance: 100 pixels turn 0.5
        // radians.
        yaw -= kMouseRadiansPerPixel * static_cast<float>(motion.dx);
        pitch -= kMouseRadiansPerPixel * static_cast<float>(motion.dy);
        KeyState[Vk::WheelUp] = 0;
        KeyState[Vk::WheelDown] = 0;
    }

    // Uses the axes as they were before this frame's turn.
    pose_.position += forward * pose_.direction + vertical * pose_.up + side * pose_.right;
    pose_.direction = TurnAboutY(pose_.direction, yaw);
    pose_.right = TurnAboutY(pose_.right, yaw);
    pose_.up = TurnAboutY(pose_.up, yaw);
    // Follows the yaw because it rotates about the already turned right vector.
    Pitch(pitch);

    NormalizeOrZero(pose_.direction);
    NormalizeOrZero(pose_.right);
    NormalizeOrZero(pose_.up);
}

// Turns the view up or down about the right vector, stopping at the poles.
void Camera::Pitch(float radians) {
    Vector3& d = pose_.direction;
    Vector3 turned = d;
    RotateAboutAxis(turned, radians * kRadToDeg, pose_.right);
    // A sign change in x or z means the turn went over a pole. The direction then snaps to the
    // pole and up turns only by the angle that was left, 60 degrees for d.y = 0.5.
    if (turned.x * d.x < 0.0f || turned.z * d.z < 0.0f) {
        if (turned.y > 0.0f) {
            RotateAboutAxis(pose_.up, std::acos(d.y) * kRadToDeg, pose_.right);
            d = {0.0f, 1.0f, 0.0f};
        } else {
            RotateAboutAxis(pose_.up, -std::acos(-d.y) * kRadToDeg, pose_.right);
            d = {0.0f, -1.0f, 0.0f};
        }
        return;
    }
    // At a pole x and z are 0, so the sign test above cannot stop a further push the same way.
    if ((d.y == 1.0f && radians > 0.0f) || (d.y == -1.0f && radians < 0.0f)) {
        return;
    }
    d = turned;
    RotateAboutAxis(pose_.up, radians * kRadToDeg, pose_.right);
}

Matrix4 Camera::ViewMatrix() const {
    const CameraPose& p = pose_;
    Matrix4 m;
    SetBasisColumns(m, p.right, p.up, p.direction);
    // Row 3 moves the camera's position to the origin. After a reset m(3, 2) is 30, which puts the
    // world origin 30 units ahead.
    m(3, 0) = -Dot(p.position, p.right);
    m(3, 1) = -Dot(p.position, p.up);
    m(3, 2) = -Dot(p.position, p.direction);
    m(3, 3) = 1.0f;
    return m;
}
