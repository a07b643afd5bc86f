#pragma once

// The live SceneObject of the program and the tools, made and destroyed
// through these hooks: the display builds it, the main loop draws it, the
// Session (shell/Session.h) ends it before the device.

#include "shell/ScenePort.h"

SceneHooks ProgramSceneHooks();

class SceneObject;
// The live scene, or null between destruction and re-creation.
SceneObject* LiveScene();
