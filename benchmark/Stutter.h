#pragma once

// A stutter is a frame that takes more than twice the median of the
// kStutterWindow frames before it. The window follows the scene's load as it
// changes along the story, yet one earlier slow frame (or up to 14 of them)
// does not move its median; 30 frames are half a second at 60 fps and a tenth
// of one at 300. The first kStutterWindow frames of a run have too little
// before them and are never stutters.

#include <cstddef>
#include <span>
#include <vector>

inline constexpr std::size_t kStutterWindow = 30;
inline constexpr double kStutterFactor = 2.0;

// Frame times in milliseconds in the order they were drawn: true for each
// stutter.
std::vector<bool> StutterFrames(std::span<const double> frameMs);
