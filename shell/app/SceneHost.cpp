/*
 * Owns the single live SceneObject and offers its creation, destruction and drawing as plain
 * functions for the hook table.
 */
#include "shell/app/SceneHost.h"

#include "scene/SceneObject.h"

#include <memory>
#include <new>

namespace {

std::unique_ptr<SceneObject> gScene;

bool Create() {
    // A failed allocation of the object gives null instead of an exception, and so a false result.
    gScene.reset(new (std::nothrow) SceneObject());
    return gScene != nullptr;
}

void Destroy() {
    gScene.reset();
}

bool Exists() {
    return gScene != nullptr;
}

void RenderFrame() {
    if (gScene != nullptr) {
        gScene->RenderFrame();
    }
}

} // namespace

SceneObject* LiveScene() {
    return gScene.get();
}

SceneHooks ProgramSceneHooks() {
    // The two remaining hooks, saveOnDisplayLoss and prepare, stay null and are skipped when
    // called.
    return SceneHooks{&Create, &Destroy, &Exists, &RenderFrame};
}
