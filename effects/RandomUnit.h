#pragma once

// One draw of the shared generator scaled to 0..1 (RandomInt / 32767).

#include "shell/Globals.h"

inline float RandomUnit() {
    return static_cast<float>(RandomInt()) / 32767.0f;
}
