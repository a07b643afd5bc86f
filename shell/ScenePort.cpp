/*
 * Forwards the shell's scene calls through one global table of function pointers. Each call checks
 * its own pointer, so a partly filled table works too; a missing create or exists hook answers
 * false.
 */
#include "shell/ScenePort.h"

namespace {
SceneHooks gHooks;
}

void InstallSceneHooks(const SceneHooks& hooks) {
    gHooks = hooks;
}

void PrepareScene() {
    if (gHooks.prepare != nullptr) {
        gHooks.prepare();
    }
}

bool CreateScene() {
    return gHooks.create != nullptr && gHooks.create();
}

void DestroyScene() {
    if (gHooks.destroy != nullptr) {
        gHooks.destroy();
    }
}

bool SceneExists() {
    return gHooks.exists != nullptr && gHooks.exists();
}

void RenderSceneFrame() {
    if (gHooks.renderFrame != nullptr) {
        gHooks.renderFrame();
    }
}

void SaveSceneOnDisplayLoss() {
    if (gHooks.saveOnDisplayLoss != nullptr) {
        gHooks.saveOnDisplayLoss();
    }
}
