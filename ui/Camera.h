#pragma once

// The free-flight camera. Its matrix goes into the WORLD transform (the view
// transform stays identity), so every object is drawn relative to it. While
// the option menu is closed it owns the mouse: hidden cursor, relative look.

#include <cstdint>

#include "math/Matrix.h"
#include "ui/CameraPose.h"

class Camera {
  public:
    Camera();
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    void CaptureMouse();
    void ReleaseMouse();
    void ResetCamera();
    // Moves by the held keys for a frame of `frameTime` seconds (0: no step);
    // rotationMode is always 1.
    void UpdateCamera(float frameTime, int rotationMode);
    // World to camera; the frame's context carries it to the draw code.
    Matrix4 ViewMatrix() const;

    const CameraPose& Pose() const { return pose_; }
    void SetPose(const CameraPose& pose) { pose_ = pose; }
    bool MouseCaptured() const { return captured_; }

  private:
    enum Action {
        Reset,
        Forward,
        Backward,
        Rise,
        Sink,
        Right,
        Left,
        TurnLeft,
        TurnRight,
        LookUp,
        LookDown,
        Slow,
        ActionCount
    };
    static constexpr std::uint8_t kNoKey = 255;
    // Two keyboard keys per action; the mouse buttons join while captured.
    struct Binding {
        Action action;
        std::uint8_t key, otherKey;
    };
    static const Binding kBindings[ActionCount];

    bool Held(Action action) const;
    void Pitch(float radians);

    CameraPose pose_;
    std::uint8_t keys_[ActionCount][3];
    bool captured_ = false;
};
