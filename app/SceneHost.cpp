/*
 * Owns the single live scene: Create replaces it, Destroy empties the pointer, and drawing and
 * saving check that pointer first, so both are harmless while no scene exists.
 */
#include "app/SceneHost.h"

#include "scene/SceneObject.h"
#include "scene/ScenePictures.h"

#include <new>

ProgramHost::ProgramHost(SoundSink* sounds) : sounds_(sounds) {}

ProgramHost::~ProgramHost() = default;

void ProgramHost::Prepare() {
    PrefetchScenePictures();
}

bool ProgramHost::Create() {
    // The old scene is destroyed before the new one is constructed, so two never exist at once.
    scene_.reset();
    scene_.reset(new (std::nothrow) SceneObject(sounds_));
    return scene_ != nullptr;
}

void ProgramHost::Destroy() {
    scene_.reset();
    DropScenePicturePrefetch();
}

bool ProgramHost::RenderFrame() {
    if (scene_ == nullptr) {
        return true;
    }
    scene_->RenderFrame();
    return !scene_->EndRequested();
}

void ProgramHost::SaveOnDisplayLoss() {
    if (scene_ != nullptr) {
        scene_->AppendBenchmarkLineIfArmed();
    }
}
