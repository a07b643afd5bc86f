#pragma once

// How far a rendered picture is from a reference: the PSNR over the three
// colour channels, the share of pixels that some channel puts further off
// than a tolerance, and the share of those that lie in a patch off (the pixel
// and its eight neighbours all off). The PSNR weighs how much is wrong over
// the whole picture; the share finds a part that is wrong by much, which a
// mostly black picture hides in its PSNR; the patch tells a missing or
// wrongly lit object, however small, from the one-pixel seams along edges in
// which two correct rasterisers differ.

#include <limits>

#include "benchmark/FrontBuffer.h"

struct PictureScore {
    double psnr = std::numeric_limits<double>::infinity(); // dB; infinite when identical
    double shareOff = 0.0;                                 // 0 to 1
    double patchOff = 0.0; // 0 to 1: pixels off with all eight neighbours off
};

// What a picture must reach to pass.
struct PictureTolerance {
    double minPsnr = 0.0;     // dB
    int channelTolerance = 0; // a pixel is off when a channel differs by more (of 255)
    double maxShareOff = 0.0; // 0 to 1
    double maxPatchOff = 0.0; // 0 to 1
};

// `a` and `b` must be of one size (the caller checks: a picture of another
// size is no picture of this moment).
PictureScore ScorePictures(const CapturedFrame& a, const CapturedFrame& b, int channelTolerance);

bool Passes(const PictureScore& score, const PictureTolerance& tolerance);

// |a - b| per channel times `gain`, clipped to white: what a reader looks at
// to see where two pictures differ.
CapturedFrame AmplifiedDifference(const CapturedFrame& a, const CapturedFrame& b, int gain);
