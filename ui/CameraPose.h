#pragma once

#include "math/Vector.h"

// Where the camera is and how it is turned: the four vectors the HUD prints
// as "vp:", "vd:", "vu:" and "vr:".
struct CameraPose {
    Vector3 position;
    Vector3 direction;
    Vector3 up;
    Vector3 right;
};
