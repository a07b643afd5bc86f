#include "app/SceneHost.h"

#include "scene/SceneObject.h"
#include "scene/ScenePictures.h"

#include <new>

namespace {

// A plain pointer: the program's Session ends the scene through the destroy
// hook before the device goes, and nothing is released at exit behind its
// back. Null while a scene is being built or destroyed.
SceneObject* gScene = nullptr;

void DeleteScene() {
    SceneObject* scene = gScene;
    gScene = nullptr;
    delete scene;
}

// Also whatever was started for a scene that was never built.
void Destroy() {
    DeleteScene();
    DropScenePicturePrefetch();
}

bool Create() {
    DeleteScene();
    SceneObject* scene = new (std::nothrow) SceneObject();
    gScene = scene;
    return scene != nullptr;
}

void SaveOnDisplayLoss() {
    if (gScene != nullptr) {
        gScene->AppendBenchmarkLineIfArmed();
    }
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
    return gScene;
}

SceneHooks ProgramSceneHooks() {
    return SceneHooks{&Create,      &Destroy,           &Exists,
                      &RenderFrame, &SaveOnDisplayLoss, [] { PrefetchScenePictures(); }};
}
