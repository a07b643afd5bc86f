#pragma once

// The pictures the scene loads, in the order it loads them, and their reading
// ahead: started before the display opens its window, taken over by the scene
// that is built next.

#include <memory>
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
// What PrefetchScenePictures started, or a new start when nothing waits.
std::unique_ptr<PicturePrefetch> TakeScenePicturePrefetch();
// Stops and frees a start no scene took (the display failed before its scene).
void DropScenePicturePrefetch();
