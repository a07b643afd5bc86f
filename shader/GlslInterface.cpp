/*
 * Builds the pieces of GLSL text that generated and translated shaders share, so that their
 * inputs, outputs and constants match. Each function returns a string for the caller to join, and
 * the Api argument picks the OpenGL or the Vulkan form. The names and counts come from the
 * constants in the header, and both constant declarations go through UniformDeclarations.
 */
#include "shader/GlslInterface.h"

namespace glsl {

namespace {
std::string VulkanLayout(const char* kind, int index) {
    return std::string("layout(") + kind + " = " + std::to_string(index) + ") ";
}
} // namespace

// GLSL wants this line ahead of all other code in a shader.
const char* Version(Api api) {
    return api == Api::Vulkan ? kVulkanVersion : kVersion;
}

// Both stages must use the same locations under Vulkan. The array starts at 2 and takes one
// location per element, so its eight entries fill 2 to 9.
std::string VaryingDeclarations(const char* qualifier, Api api) {
    const std::string q = std::string(qualifier) + " vec4 ";
    if (api == Api::Vulkan) {
        return VulkanLayout("location", 0) + q + kDiffuse + ";\n" + VulkanLayout("location", 1) +
               q + kSpecular + ";\n" + VulkanLayout("location", 2) + q + kTexCoord + "[" +
               std::to_string(kTexCoordCount) + "];\n";
    }
    return q + kDiffuse + ";\n" + q + kSpecular + ";\n" + q + kTexCoord + "[" +
           std::to_string(kTexCoordCount) + "];\n";
}

std::string SamplerName(int stage) {
    return kSamplerPrefix + std::to_string(stage);
}

// Stage 2 gets binding 3 + 2 = 5 under Vulkan, clear of the three uniform blocks.
std::string SamplerDeclaration(int stage, Api api) {
    const std::string declaration = "uniform sampler2D " + SamplerName(stage) + ";\n";
    if (api == Api::Vulkan) {
        return "layout(set = 0, binding = " + std::to_string(kFirstSamplerBinding + stage) + ") " +
               declaration;
    }
    return declaration;
}

std::string FragColorDeclaration(Api api) {
    const std::string declaration = "out vec4 " + std::string(kFragColor) + ";\n";
    return api == Api::Vulkan ? VulkanLayout("location", 0) + declaration : declaration;
}

// The block has no instance name, which is why shader code can use its members by their plain
// names. In std140 each vec4 array element takes 16 bytes, so the 96 vertex constants fill 1536.
std::string UniformDeclarations(const std::string& lines, const char* block, int binding, Api api) {
    std::string out;
    if (api == Api::Vulkan) {
        out = "layout(std140, set = 0, binding = " + std::to_string(binding) + ") uniform " +
              block + " {\n";
    }
    const char* prefix = api == Api::Vulkan ? "    " : "uniform ";
    // Each line must end in a newline, since the next one starts at end + 1. For "vec4 a;\n" end
    // is 7, eight characters are copied and start becomes 8.
    for (std::size_t start = 0; start < lines.size();) {
        const std::size_t end = lines.find('\n', start);
        out += prefix + lines.substr(start, end - start + 1);
        start = end + 1;
    }
    if (api == Api::Vulkan) {
        out += "};\n";
    }
    return out;
}

std::string VsConstDeclaration(Api api) {
    return UniformDeclarations("vec4 " + std::string(kVsConst) + "[" +
                                   std::to_string(kVsConstCount) + "];\n",
                               "VsConstants", kVsConstBinding, api);
}

std::string PsConstDeclaration(Api api) {
    return UniformDeclarations("vec4 " + std::string(kPsConst) + "[" +
                                   std::to_string(kPsConstCount) + "];\n",
                               "PsConstants", kPsConstBinding, api);
}

// `clip` should be a plain name: the text is pasted in front of .x, .y, .z and .w, so in a sum the
// suffix would apply to the last term only.
std::string VulkanPositionStatement(const char* clip) {
    const std::string c = clip;
    return "    gl_Position = vec4(" + c + ".x, -" + c + ".y, " + c + ".z, " + c + ".w);\n" +
           "    gl_PointSize = 1.0;\n";
}

} // namespace glsl
