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

// Another rasteriser draws the same scene a little differently: edges and
// star points fall on other pixels, rounding moves colours by a few levels.
// Mesa's softpipe against llvmpipe scores 32 to 38 dB on these moments, with
// at most 0.12 % of the pixels more than 10 levels off, all of them seams
// along edges (no patch: the same pixels at any tolerance from 6 to 25). A
// wrong texture scores far lower; a missing draw (a small planet, a piece of
// debris) or the wrong lighting code path (path 1's Earth where path 3 was
// asked) keeps 37 to 47 dB in a mostly black picture and as few as 0.03 % of
// its pixels off, but leaves a patch of 14 to 150 pixels off, which the
// patch share catches: it allows 3 pixels of 320x240.
inline constexpr PictureTolerance kDriverTolerance{30.0, 10, 0.004, 0.00005};
// Differences are amplified this many times in the difference pictures.
inline constexpr int kDifferenceGain = 8;

// "codepath3-at-84.png": a moment's picture, by the same name in the
// references and in a results folder (so that one driver's results can serve
// as another's references).
std::string MomentPictureName(int codePath, float time);
// "codepath3-at-84-difference.png": its amplified difference in the results.
std::string MomentDifferenceName(int codePath, float time);
