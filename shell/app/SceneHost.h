#pragma once

// Owner of the live SceneObject; its hooks let the display build and destroy it.

#include "shell/ScenePort.h"

SceneHooks ProgramSceneHooks();

class SceneObject;
// The live scene, or null between destruction and re-creation.
SceneObject* LiveScene();
