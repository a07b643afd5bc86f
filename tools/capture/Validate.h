#pragma once

// --validate: renders the story's reference moments in each code path the
// device offers and scores each against its reference picture; prints a
// line per moment and the verdict, and writes a results folder with
// validate.json, report.html, the pictures and their amplified differences.

#include "CaptureOptions.h"
#include "CaptureScene.h"
#include "platform/StopSignal.h"

// 0 when every moment passes, 1 when any fails or nothing could be checked.
int Validate(CaptureScene& c, const CaptureOptions& o, const StopSignal& stop);
