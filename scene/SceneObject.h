#pragma once

// The one object that owns the whole demo: the option values bound to the
// menu, the planets, every mesh, texture, shader, effect and sound, the camera
// and the font, the timers and the demo clock. Construction loads everything
// in a fixed order and stops at the first failure (SceneFailed); destruction
// appends the benchmark line when armed and releases in reverse order.

#include <memory>

#include "assets/TextureHandle.h"
#include "effects/AsteroidField.h"
#include "effects/ParticleEmitter.h"
#include "effects/StarField.h"
#include "platform/Device.h"
#include "scene/DemoScript.h"
#include "shell/FrameTimer.h"
#include "solar/Frustum.h"
#include "solar/PlanetRecord.h"
#include "solar/ShaderHandles.h"
#include "sound/SoundSegment.h"
#include "ui/FpsMeter.h"
#include "ui/OptionMenu.h"
#include "ui/Overlay.h"
#include "ui/SceneMenu.h"

class BitmapFont;
class Camera;

class SceneObject {
  public:
    // `sounds`: where the scene's sounds go (the video's soundtrack); null
    // for the audio output.
    explicit SceneObject(SoundSink* sounds = nullptr);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    void RenderFrame();

    // Commands of whoever drives the scene (the benchmark, the tools), in
    // place of the keys a person would press.
    // Starts the demo over with the benchmark log's count and timer, as P
    // does, and withdraws a request to stop.
    void RestartDemo();
    // Opens the menu, as F1 does while it is closed.
    void OpenMenu();
    // Shows the help screen in every frame while held, as holding H does.
    void HoldHelpScreen(bool held) { helpHeld_ = held; }
    // Set when the demo reached its end without repeat: the scene asks whoever
    // drives it to stop (the program ends, as with Esc).
    bool EndRequested() const { return endRequested_; }

    // When F9 armed the benchmark: appends its line to the log. The destructor
    // calls it; so does a lost display, which ends the process without
    // destructors.
    void AppendBenchmarkLineIfArmed() const;

    // For the tools and tests that drive the scene without a person.
    SceneOptions& Options() { return options_; }
    OptionMenu& Menu() { return menu_; }
    float DemoClock() const { return demoClock_; }
    void SetDemoClock(float seconds) { demoClock_ = seconds; }
    int CodePathInUse() const { return codePath_; }
    void SetCodePath(int codePath) { codePath_ = codePath; }
    // A fixed frame time replaces the measured one (0 or less: measure again).
    void SetFixedFrameTime(float seconds) { fixedFrameTime_ = seconds; }
    float FrameTime() const { return frameTime_; }
    const DemoOutputs& Outputs() const { return outputs_; }
    const CameraPose& Pose() const;
    float FpsRate() const { return fpsMeter_.rate; }

  private:
    void Build(SoundSink* sounds);
    void SetMenuOpen(bool open);
    void BuildPlanets();
    bool LoadShaders();
    bool LoadPlanetTextures();
    bool BuildAsteroidField();
    void AddMenuItems();
    CodePathsOffered OfferedCodePaths() const;
    void PrepareEveryDraw();
    void PrepareFrame(int parts);

    void RunScript();
    // The 3D picture: planets, asteroid, stars, Sun glow, rings, explosion.
    void DrawWorld();
    // Inside 2D mode: the overlay texts and, when asked, the help screen.
    void DrawTexts(bool help);
    void MeasureFrameTime();
    void DrawAsteroid(const Matrix4& camera);
    void DrawStars(const Matrix4& camera);
    // The half-size from which a particle billboard at `centre` is magnified
    // on screen (see MagnifiedHalfSize).
    float MagnifiedParticleSize(const Matrix4& camera, const Vector3& centre) const;
    void DrawSunGlow(const Vector3& axis, const Matrix4& camera);
    void DrawExplosion(const Vector3& axis, const Matrix4& camera);
    void DrawOverlay();
    bool EffectsRun() const { return options_.menuOpen == 0 || options_.pauseDemo == 0; }

    OptionMenu menu_;
    SceneOptions options_;
    Frustum frustum_;
    PlanetRecord planets_[kPlanetCount];
    ParticleEmitter sunGlow_{EmitterVariant::SunGlow};
    TextureHandle particleTexture_;
    TextureHandle sunTexture_;
    StarField starField_;
    AsteroidField asteroidField_;
    ParticleEmitter explosion_{EmitterVariant::Explosion};
    SoundSegment music_;
    SoundSegment explosionSound_;
    RingMesh ringMesh_;
    TextureHandle ringTexture_;
    SphereMesh moonMesh_;
    TextureHandle moonTexture_;
    int pixelShaderCapable_ = 0;
    int dot3Capable_ = 0;
    int codePath_ = 1;
    VertexShaderHandle vertexShader_;
    PixelShaderHandle pixelShader_;
    std::unique_ptr<Camera> camera_;
    Light defaultLight_;
    Material defaultMaterial_;
    FrameTimer frameTimer_;
    FrameTimer benchmarkTimer_;
    float demoClock_ = 0.0f;
    std::unique_ptr<BitmapFont> font_;
    std::unique_ptr<VertexBuffer> helpPanel_;
    float frameTime_ = 0.0f;
    FpsMeter fpsMeter_;
    char fpsText_[kFpsTextSize] = {};

    // Per-frame script outputs.
    DemoOutputs outputs_;
    float fixedFrameTime_ = 0.0f;
    bool helpHeld_ = false;
    bool endRequested_ = false;
};
