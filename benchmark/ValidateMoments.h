#pragma once

// What --validate renders and what its pictures must reach: the story's
// reference moments, at one small size, each scored against the reference
// picture of its code path (references/codepathN-at-T.png in the data
// directory), which our own renderer made on Mesa's llvmpipe
// (scripts/make-references.sh).

#include <array>
#include <string>

#include "benchmark/PictureScore.h"

// A moment of each part of the story: the start, a planet tour, the asteroid
// and the explosion with its shock wave, flash and debris.
inline constexpr std::array<float, 8> kValidateMoments = {0.0f,   40.0f,  84.0f,  110.0f,
                                                          116.0f, 119.0f, 122.0f, 126.0f};
inline constexpr int kValidateWidth = 320;
inline constexpr int kValidateHeight = 240;
// Frames rendered before each picture at the fixed step of 1/60 s, as for
// --at: the particles and trails have moved the same way in every run.
inline constexpr int kValidateSettleFrames = 8;

// Another rasteriser draws the same scene a little differently: edges,
// texture filtering and rounding put single pixels on the other side (Mesa's
// softpipe against llvmpipe scores 33 to 38 dB on these moments, with up to
// 0.3 % of the pixels more than 10 % off). A wrong texture, a missing
// draw or the wrong lighting scores far lower or puts whole areas off.
inline constexpr PictureTolerance kDriverTolerance{30.0, 25, 0.01};
// Differences are amplified this many times in the difference pictures.
inline constexpr int kDifferenceGain = 8;

// "codepath3-at-84.png": a moment's picture, by the same name in the
// references and in a results folder (so that one driver's results can serve
// as another's references).
std::string MomentPictureName(int codePath, float time);
// "codepath3-at-84-difference.png": its amplified difference in the results.
std::string MomentDifferenceName(int codePath, float time);
