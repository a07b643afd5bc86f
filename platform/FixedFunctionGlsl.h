#pragma once

// GLSL of the fixed-function pipeline for one key, following the interface of
// shader/GlslInterface.h so each half combines with a translated one, for
// OpenGL or (the same code with Vulkan's declarations) for Vulkan.

#include <string>

#include "platform/PipelineKey.h"
#include "shader/GlslInterface.h"

// Per-vertex transform and lighting, computed in view space as Direct3D does:
// normals by the inverse transpose of world x view, light 0 by the view matrix.
std::string FixedFunctionVertexGlsl(const FixedVertexKey& key, glsl::Api api = glsl::Api::OpenGl);
// The texture stages 0 .. stageCount - 1 of the key.
std::string FixedFunctionFragmentGlsl(const ProgramKey& key, glsl::Api api = glsl::Api::OpenGl);
