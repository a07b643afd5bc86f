#pragma once

// Owner of the live SceneObject; its hooks let the display build and destroy it.

#include "shell/ScenePort.h"

SceneHooks ProgramSceneHooks();
