#pragma once

// What the display and the main loop drive: the scene lives in a layer above
// the shell, so the program (app) implements this around its scene and hands
// it to RunOrvanta / CreateDisplay; the benchmark wraps the program's host,
// tests give their own.
class LoopHost {
  public:
    virtual ~LoopHost() = default;

    // Work the next scene can start before the display has a window or a
    // device (reading its pictures); Create takes it over, Destroy ends it
    // when no scene did.
    virtual void Prepare() {}
    // Builds the scene on the device just made. False when it could not be
    // allocated.
    virtual bool Create() = 0;
    // Harmless without a scene.
    virtual void Destroy() = 0;
    virtual bool Exists() const = 0;
    // One frame of the live scene. False when the host asks the loop to end
    // after this frame (the demo's end, a finished benchmark), as Esc does.
    virtual bool RenderFrame() = 0;
    // The display is gone and the process ends without destructors: keep what
    // the user keeps (the benchmark line) and touch no device.
    virtual void SaveOnDisplayLoss() {}
};
