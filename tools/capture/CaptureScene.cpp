/*
 * Records the chosen size in StartupSettings, has CreateDisplay build the display and scene from
 * it, then applies the speed, readout and menu switches to that scene; closing goes through the
 * session.
 */
#include "CaptureScene.h"

#include <cstdio>

#include "scene/SceneObject.h"
#include "shell/Display.h"
#include "shell/Globals.h"

namespace {

void ApplyOverlayOptions(SceneObject& scene, const CaptureOptions& o) {
    SceneOptions& options = scene.Options();
    options.speed = o.speed;
    // A readout is only switched on here: without its flag the scene keeps the value it was built
    // with.
    options.printFps = o.printFps ? 1 : options.printFps;
    options.printVariable = o.printVariable ? 1 : options.printVariable;
    if (o.planetNames != 0) {
        options.planetNames = o.planetNames;
    }
    if (o.interactive) {
        options.demoMode = 0;
    }
    if (o.openMenu) {
        scene.OpenMenu();
    }
    // Called with false as well, unlike the menu, which is touched only when its flag is given.
    scene.HoldHelpScreen(o.holdHelp);
}

} // namespace

SceneObject* OpenScene(CaptureScene& c, const CaptureOptions& o, GraphicsApi api, int codePath) {
    // The settings the program would have read from its start-up file: the
    // benchmark line reports them.
    StartupSettings = {o.width, o.height, 32, false};
    if (!CreateDisplay(c.host, "Orvanta", StartupSettings.width, StartupSettings.height,
                       StartupSettings.colorBits, StartupSettings.fullscreen,
                       {api, o.gpu, codePath, false})) {
        std::fprintf(stderr, "orvanta-capture: the scene could not be built\n");
        return nullptr;
    }
    SceneObject* scene = c.host.Scene();
    ApplyOverlayOptions(*scene, o);
    return scene;
}

void CloseScene(CaptureScene& c) {
    c.session.End();
}
