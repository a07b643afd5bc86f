#include "shader/GlslInterface.h"

namespace glsl {

std::string VaryingDeclarations(const char* qualifier) {
    const std::string q = std::string(qualifier) + " vec4 ";
    return q + kDiffuse + ";\n" + q + kSpecular + ";\n" + q + kTexCoord + "[" +
           std::to_string(kTexCoordCount) + "];\n";
}

std::string SamplerName(int stage) {
    return kSamplerPrefix + std::to_string(stage);
}

std::string VsConstDeclaration() {
    return "uniform vec4 " + std::string(kVsConst) + "[" + std::to_string(kVsConstCount) + "];\n";
}

std::string PsConstDeclaration() {
    return "uniform vec4 " + std::string(kPsConst) + "[" + std::to_string(kPsConstCount) + "];\n";
}

} // namespace glsl
