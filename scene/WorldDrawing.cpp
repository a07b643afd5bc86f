// The scene's 3D picture in its fixed order, and the 2D texts over it.

#include "platform/RenderPresets.h"
#include "scene/SceneDrawing.h"
#include "shell/Projection.h"
#include "ui/Overlay.h"

namespace {

// Grey ambient light: 0x66 is 102 of 255, or 0.4 in each colour channel.
constexpr std::uint32_t kAsteroidAmbient = 0xFF666666;

// Lights the asteroid from the Sun. The light is given in camera space because World holds the
// view matrix here, so the origin has to go through frame.view as well. `light` refers to
// state.light, so the changes outlast the call, and light 0 is not switched off here.
void DrawAsteroid(const SceneAssets& assets, SceneFrameState& state, const FrameContext& frame) {
    Device& device = frame.device;
    Light& light = state.light;
    // The Sun is a point light at the origin, seen from the camera.
    TransformPoint(light.position, frame.view, {});
    light.type = LightType::Point;
    light.diffuse.r = light.diffuse.g = light.diffuse.b = 0.75f;
    device.SetLight(0, light);
    device.LightEnable(0, true);
    StateScope states(device);
    states.Set(RenderState::NormalizeNormals, true);
    states.Set(RenderState::Ambient, kAsteroidAmbient);
    states.Set(RenderState::Lighting, true);
    assets.asteroidField.Draw(frame, state.outputs.asteroidPosition);
}

void DrawStars(const SceneAssets& assets, const FrameContext& frame) {
    Device& device = frame.device;
    // The stars turn with the camera but never come closer.
    Matrix4 rotation = frame.view;
    // Row 3 holds the translation, so clearing it leaves only the camera's rotation.
    rotation(3, 0) = rotation(3, 1) = rotation(3, 2) = 0.0f;
    device.SetTransform(TransformState::World, rotation);
    assets.particleTexture.BindTexture(device, 0);
    assets.starField.Draw(device, kEffectFvf);
    // Puts back the matrix that DrawWorld had set before the call.
    device.SetTransform(TransformState::World, frame.view);
}

} // namespace

// Gathers what the drawing functions share for one frame. The frustum comes from view * projection
// in that order, which fits matrices with their translation in row 3.
FrameContext MakeFrameContext(Device& device, const Matrix4& view, const SceneFrameState& state,
                              bool prepare) {
    const Matrix4 projection = CurrentProjection();
    return FrameContext{.device = device,
                        .view = view,
                        .projection = projection,
                        .frustum = Frustum(view * projection, prepare),
                        .codePath = state.codePath,
                        .demoTime = state.demoClock,
                        .frameTime = state.frameTime};
}

// Draws the scene in a fixed order: planets, asteroid, stars, Sun glow, Saturn's rings, explosion.
// World is set to the view matrix again before the asteroid and the stars, so neither depends on
// what the step before left there.
void DrawWorld(const SceneAssets& assets, SceneEffects& effects, SceneFrameState& state,
               const FrameContext& frame) {
    Device& device = frame.device;
    device.SetTransform(TransformState::World, frame.view);
    SetState(device, RenderState::FillMode,
             state.options.lines ? FillMode::Wireframe : FillMode::Solid);

    const SolarBodies bodies = assets.Solar();
    SolarFrame solar{state.options.time, state.light, {}};
    DrawPlanets(frame, bodies, solar);

    device.SetTransform(TransformState::World, frame.view);
    if (state.outputs.asteroidInFlight) {
        DrawAsteroid(assets, state, frame);
    }
    device.SetTransform(TransformState::World, frame.view);
    DrawStars(assets, frame);

    DrawSunGlow(assets, effects.sunGlow, state, frame);
    DrawSaturnRings(frame, bodies, solar);
    if (state.outputs.explosionActive) {
        DrawExplosion(assets, effects.explosion, state, frame);
    }
    // Back to solid, or line mode would carry over into whatever is drawn next, such as the texts.
    SetState(device, RenderState::FillMode, FillMode::Solid);
}

// Copies the options, clocks and camera pose into OverlayInputs and draws the help screen after
// the overlay, so it lies on top. assets.font is dereferenced and must be loaded, while the help
// panel is handed on as a plain pointer.
void DrawScreenTexts(const SceneAssets& assets, SceneFrameState& state, const CameraPose& pose,
                     const FrameContext& frame, bool help) {
    OverlayInputs inputs;
    inputs.printFps = state.options.printFps;
    inputs.printVariable = state.options.printVariable;
    inputs.planetNames = state.options.planetNames;
    inputs.demoMode = state.options.demoMode;
    inputs.codePath = state.codePath;
    inputs.demoTime = state.demoClock;
    inputs.fpsRate = state.fpsMeter.rate;
    // Mind the names: planetToured takes outputs.touredPlanet, while touredPlanet takes
    // outputs.touredIndex.
    inputs.planetToured = state.outputs.touredPlanet;
    inputs.touredPlanet = state.outputs.touredIndex;
    inputs.cameraPosition = pose.position;
    inputs.cameraRight = pose.right;
    inputs.cameraUp = pose.up;
    inputs.cameraDirection = pose.direction;
    DrawOverlayTexts(frame.device, *assets.font, inputs, state.fpsText);
    if (help) {
        DrawHelpScreen(frame.device, *assets.font, assets.helpPanel.get());
    }
}
