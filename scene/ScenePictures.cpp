/*
 * Lists the scene's pictures in loading order and passes their read-ahead from whoever starts it
 * early to the next scene built. At most one start waits in gPending. A ScenePictureReading takes
 * it over, or starts its own when none waits, and frees it in End.
 */
#include "scene/ScenePictures.h"

#include <utility>

#include "solar/PlanetTable.h"
#include "ui/BitmapFont.h"

namespace {
// A plain pointer, ended by the scene that takes it or by the display's end:
// nothing is left to a static destructor.
PicturePrefetch* gPending = nullptr;
} // namespace

std::vector<PictureRequest> ScenePictureRequests() {
    std::vector<PictureRequest> requests = {{kFontFileName, kPictureFormat}};
    for (const PlanetData& planet : kPlanetTable) {
        requests.push_back({planet.colourMap, kPictureFormat});
        if (planet.heightMap != nullptr) {
            requests.push_back(
                {planet.heightMap, kPictureFormat, PictureUse::NormalMap, planet.normalStrength});
        }
    }
    const std::pair<const char*, Format> others[] = {{kRingFile, kRingFormat},
                                                     {kMoonFile, kPictureFormat},
                                                     {kParticleFile, kPictureFormat},
                                                     {kSunFile, kPictureFormat}};
    for (const auto& [file, format] : others) {
        requests.push_back({file, format});
    }
    return requests;
}

void PrefetchScenePictures(int workers) {
    DropScenePicturePrefetch();
    gPending = new PicturePrefetch(ScenePictureRequests(), workers);
}

void DropScenePicturePrefetch() {
    delete gPending;
    gPending = nullptr;
}

ScenePictureReading::ScenePictureReading() : prefetch_(gPending) {
    // Ownership has moved to prefetch_; a pointer left here would let DropScenePicturePrefetch
    // delete it a second time.
    gPending = nullptr;
    if (!prefetch_) {
        prefetch_ = std::make_unique<PicturePrefetch>(ScenePictureRequests());
    }
    use_.emplace(prefetch_.get());
}

void ScenePictureReading::End() {
    // use_ was made from a pointer to the prefetch, so it must go first. A second End, from the
    // destructor, finds both empty.
    use_.reset();
    prefetch_.reset();
}
