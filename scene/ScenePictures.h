#pragma once

// The pictures the scene loads, in the order it loads them, and their reading
// ahead: started before the display opens its window, taken over by the scene
// that is built next.

#include <memory>
#include <optional>
#include <vector>

#include "assets/PicturePrefetch.h"

inline constexpr const char* kParticleFile = "data/Particle.bmp";
inline constexpr const char* kSunFile = "data/Orvanta/sun.bmp";
inline constexpr const char* kRingFile = "data/Orvanta/saturn-rings.tga";
inline constexpr const char* kMoonFile = "data/Orvanta/moon_1024.JPG";
inline constexpr Format kRingFormat = Format::A8R8G8B8;
// Every other picture of the scene.
inline constexpr Format kPictureFormat = Format::R8G8B8;

std::vector<PictureRequest> ScenePictureRequests();

// Starts reading the next scene's pictures (replacing any earlier start) on
// `workers` threads (PicturePrefetch).
void PrefetchScenePictures(int workers = -1);
// Stops and frees a start no scene took (the display failed before its scene).
void DropScenePicturePrefetch();

// A scene's pictures read ahead: what PrefetchScenePictures started (or a new
// start when nothing waits), the active prefetch from construction to End.
class ScenePictureReading {
  public:
    ScenePictureReading();
    ~ScenePictureReading() { End(); }
    ScenePictureReading(const ScenePictureReading&) = delete;
    ScenePictureReading& operator=(const ScenePictureReading&) = delete;

    // Stops the readers and frees what they still hold.
    void End();

  private:
    std::unique_ptr<PicturePrefetch> prefetch_;
    std::optional<UsePicturePrefetch> use_;
};
