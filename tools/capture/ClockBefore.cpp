/*
 * Nudges target - step by single floats until adding step gives target exactly, at most eight
 * times.
 */
#include "ClockBefore.h"

#include <cmath>

float ClockBefore(float target, float step) {
    float clock = target - step;
    for (int i = 0; i < 8 && clock + step != target; ++i) {
        clock = std::nextafter(clock, clock + step < target ? INFINITY : -INFINITY);
    }
    return clock;
}
