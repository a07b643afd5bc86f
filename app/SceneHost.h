#pragma once

// The live SceneObject of the program and the tools: the display builds it
// through this host, the main loop draws it, the Session (shell/Session.h)
// ends it before the device.

#include <memory>

#include "shell/LoopHost.h"

class SceneObject;
class SoundSink;

class ProgramHost : public LoopHost {
  public:
    // `sounds`: where the scene's sounds go; null for the audio output.
    explicit ProgramHost(SoundSink* sounds = nullptr);
    ~ProgramHost() override;
    ProgramHost(const ProgramHost&) = delete;
    ProgramHost& operator=(const ProgramHost&) = delete;

    void Prepare() override;
    bool Create() override;
    // Also ends whatever was started for a scene that was never built.
    void Destroy() override;
    bool Exists() const override { return scene_ != nullptr; }
    // False once the scene asks to stop (the demo's end).
    bool RenderFrame() override;
    void SaveOnDisplayLoss() override;

    // The live scene, or null between destruction and re-creation.
    SceneObject* Scene() const { return scene_.get(); }

  private:
    SoundSink* sounds_;
    std::unique_ptr<SceneObject> scene_;
};
