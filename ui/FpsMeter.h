#pragma once

// The HUD's frame rate. A slow frame (over 0.04 s, under 25 fps) shows its own
// rate at once; faster frames are averaged over windows just longer than the
// period, so the printed number stays readable at high rates.
struct FpsMeter {
    float accumulatedTime = 0.0f; // seconds since the last rate update
    float frameCount = 0.0f;      // frames since the last rate update
    float rate = 0.0f;            // frames per second, the value printed

    // Called once per frame with the frame time in seconds; returns the rate.
    float Update(float frameTime, float period);
};
