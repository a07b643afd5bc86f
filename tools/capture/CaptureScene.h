#pragma once

// The capture tool's scene on a device of its own: built on the API and code
// path asked for, with the tool's overlay and menu switches applied, and
// ended through the Session (device, window and audio with it).

#include "CaptureOptions.h"
#include "app/SceneHost.h"
#include "shell/GraphicsApi.h"
#include "shell/Session.h"

struct CaptureScene {
    ProgramHost& host;
    Session& session;
};

// Builds the display and the scene with the device on `api` offering code
// paths 1 to `codePath` (LastStartupTimes() then tells how long that took).
// Null, with the reason printed, when it could not be built.
SceneObject* OpenScene(CaptureScene& c, const CaptureOptions& o, GraphicsApi api, int codePath);

void CloseScene(CaptureScene& c);
