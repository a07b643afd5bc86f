/*
 * A slow frame also empties the averaging window, so a 0.1 s hitch shows 10 and does not weigh on
 * the next average.
 */
#include "ui/FpsMeter.h"

float FpsMeter::Update(float frameTime, float period) {
    if (frameTime > 0.04f) {
        rate = 1.0f / frameTime;
        accumulatedTime = 0.0f;
        frameCount = 0.0f;
    } else {
        accumulatedTime += frameTime;
        frameCount += 1.0f;
        if (accumulatedTime > period) {
            rate = frameCount / accumulatedTime;
            accumulatedTime = 0.0f;
            frameCount = 0.0f;
        }
    }
    return rate;
}
