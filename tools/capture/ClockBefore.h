#pragma once

// The demo clock to set before a frame so that the frame's own step of the
// clock (clock += frameTime * speed, in float) lands exactly on `target`.
// Setting the clock to target - step is not enough: the first frame of a
// scene steps by 0, and float rounding moves a sum by up to one unit in the
// last place, which decides a frame at an exact cue time (123.8, 127.0).
float ClockBefore(float target, float step);
