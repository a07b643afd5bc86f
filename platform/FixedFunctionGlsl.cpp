/*
 * Writes the GLSL source of both fixed-function stages as text, adding only what the key asks for.
 * The vertex half declares its inputs and uniforms, transforms the position, then lights the
 * vertex or passes its colours through, and fills the texture coordinates. The fragment half
 * starts from the diffuse colour and lets each stage rewrite the variable `current`, turning stage
 * arguments and operations into expressions. The two halves meet in the varyings vDiffuse,
 * vSpecular and the coordinate array, so both must take these from the same declarations.
 */
#include "platform/FixedFunctionGlsl.h"

#include "platform/FixedFunctionUniforms.h"
#include "platform/VertexLayout.h"
#include "shader/GlslInterface.h"

namespace {
// The vertex stage writes kTexCoordCount sets and fragment stage i reads set i, so the two counts
// must agree.
static_assert(glsl::kTexCoordCount == kMaxTextureStages, "one coordinate set per texture stage");

std::string Location(unsigned location) {
    return "layout(location = " + std::to_string(location) + ") ";
}

// Source of a stage argument; `current` is the running colour.
std::string Argument(std::uint32_t arg, std::uint32_t stage) {
    // A value that matches no case reads the running colour, like Current.
    switch (static_cast<TextureArg>(arg)) {
    case TextureArg::Diffuse:
        return "vDiffuse";
    case TextureArg::Texture:
        return "tex" + std::to_string(stage);
    case TextureArg::Specular:
        return "vSpecular";
    case TextureArg::Current:
    default:
        return "current";
    }
}

// The colour (".rgb") or alpha (".a") result of an operation.
std::string Operation(std::uint32_t op, const std::string& a1, const std::string& a2,
                      const std::string& part) {
    // The part goes inside the brackets, so tex0 and current under Modulate give "(tex0.rgb) *
    // (current.rgb)".
    const std::string x = "(" + a1 + part + ")";
    const std::string y = "(" + a2 + part + ")";
    switch (static_cast<TextureOp>(op)) {
    case TextureOp::SelectArg1:
        return x;
    case TextureOp::SelectArg2:
        return y;
    case TextureOp::Modulate:
        return x + " * " + y;
    case TextureOp::Modulate2X:
        return "clamp(2.0 * " + x + " * " + y + ", 0.0, 1.0)";
    case TextureOp::Modulate4X:
        return "clamp(4.0 * " + x + " * " + y + ", 0.0, 1.0)";
    case TextureOp::Add:
        return "clamp(" + x + " + " + y + ", 0.0, 1.0)";
    // The result is a scalar whatever `part` is. Channels store signed values around 0.5, hence
    // the bias and the factor 4: two colours of (0.5, 0.5, 1.0) give 4 * 0.25 = 1.
    case TextureOp::DotProduct3:
        // Only reached for alpha: a dot3 colour operation sets all four channels.
        return "clamp(4.0 * dot(" + a1 + ".rgb - 0.5, " + a2 + ".rgb - 0.5), 0.0, 1.0)";
    case TextureOp::Disable:
    // Disabled or unknown operations hand the running value on unchanged.
    default:
        return "(current" + part + ")";
    }
}
} // namespace

std::string FixedFunctionVertexGlsl(const FixedVertexKey& key, glsl::Api api) {
    std::string s = glsl::Version(api);
    s += Location(ffloc::kPosition) + "in vec3 aPosition;\n";
    if (key.hasNormal) {
        s += Location(ffloc::kNormal) + "in vec3 aNormal;\n";
    }
    if (key.hasDiffuse) {
        s += Location(ffloc::kDiffuse) + "in vec4 aDiffuse;\n";
    }
    if (key.hasSpecular) {
        s += Location(ffloc::kSpecular) + "in vec4 aSpecular;\n";
    }
    // Sets take consecutive locations from kTexCoord0, so set 2 sits at kTexCoord0 + 2.
    for (std::uint32_t i = 0; i < key.texCoordSets; ++i) {
        s += Location(ffloc::kTexCoord0 + i) + "in vec4 aTexCoord" + std::to_string(i) + ";\n";
    }
    // Vulkan's block has one layout for every key.
    std::string uniforms;
    // An unlit OpenGL stage ends up with uWorldViewProj alone, so a lookup of the other names
    // finds nothing there.
    for (const FixedUniform& u : kFixedUniforms) {
        if (key.lighting || !u.lightingOnly || api == glsl::Api::Vulkan) {
            uniforms += std::string(u.type) + " " + u.name + ";\n";
        }
    }
    s += glsl::UniformDeclarations(uniforms, "FixedFunction", glsl::kFixedBlockBinding, api);
    s += glsl::VaryingDeclarations("out", api);
    // In the OpenGL form below, with clip.w = 2, a z of 0 becomes -2 and a z of 2 stays 2.
    s += "void main() {\n"
         "    vec4 clip = uWorldViewProj * vec4(aPosition, 1.0);\n";
    // Direct3D's clip z runs from 0 to w, GL's from -w to w.
    s += api == glsl::Api::Vulkan
             ? glsl::VulkanPositionStatement("clip")
             : "    gl_Position = vec4(clip.xy, 2.0 * clip.z - clip.w, clip.w);\n";
    if (key.lighting) {
        // A vertex colour replaces the material's diffuse colour, as Direct3D's
        // default diffuse material source does.
        s += key.hasDiffuse ? "    vec4 materialDiffuse = aDiffuse;\n"
                            : "    vec4 materialDiffuse = uMaterialDiffuse;\n";
        // This part needs no light and no normal, so it is all that remains when key.light is 0.
        s += "    vec3 colour = uMaterialEmissive.rgb + uAmbient.rgb * uMaterialAmbient.rgb;\n";
        if (key.light != 0) {
            if (key.hasNormal) {
                // The inverse transpose shrinks normals as the world grows: a uniform scale of 2
                // halves n, and with it the diffuse term, unless normalizeNormals restores the
                // length.
                s += "    vec3 n = uNormalMatrix * aNormal;\n";
                if (key.normalizeNormals) {
                    // A zero normal stays zero instead of being divided by zero.
                    s += "    float nLength = length(n);\n"
                         "    if (nLength > 0.0) n /= nLength;\n";
                }
            } else {
                // With a zero normal the dot product below is 0, so the light adds only its
                // ambient part.
                s += "    vec3 n = vec3(0.0);\n";
            }
            // Light 1 is directional: uLightDirection already points toward the light at unit
            // length, and distance plays no part. Other non-zero values use the light's position.
            if (key.light == 1) {
                s += "    vec3 toLight = uLightDirection;\n"
                     "    float attenuation = 1.0;\n";
            } else {
                // A vertex exactly at the light gets a zero toLight, hence no diffuse but still
                // ambient. Past the range in w the light adds nothing. The 1e-6 floor prevents a
                // division by zero when the factors are all 0. Factors 1, 0.1, 0 at distance 10
                // give 1 / (1 + 1) = 0.5.
                s += "    vec3 viewPosition = (uWorldView * vec4(aPosition, 1.0)).xyz;\n"
                     "    vec3 toLight = uLightPosition - viewPosition;\n"
                     "    float distance = length(toLight);\n"
                     "    toLight = distance > 0.0 ? toLight / distance : vec3(0.0);\n"
                     "    float attenuation = distance <= uLightAttenuation.w\n"
                     "        ? 1.0 / max(uLightAttenuation.x + uLightAttenuation.y * distance\n"
                     "                    + uLightAttenuation.z * distance * distance, 1e-6)\n"
                     "        : 0.0;\n";
            }
            // Attenuation scales the light's ambient part too, while the max stops surfaces facing
            // away from losing colour.
            s +=
                "    colour += attenuation * (uLightAmbient.rgb * uMaterialAmbient.rgb\n"
                "        + uLightDiffuse.rgb * materialDiffuse.rgb * max(dot(n, toLight), 0.0));\n";
        }
        // Alpha comes from the diffuse source and is untouched by light. Specular is zero here
        // even when the vertex carries one.
        s += "    vDiffuse = clamp(vec4(colour, materialDiffuse.a), 0.0, 1.0);\n"
             "    vSpecular = vec4(0.0);\n";
    } else {
        s += key.hasDiffuse ? "    vDiffuse = aDiffuse;\n" : "    vDiffuse = vec4(1.0);\n";
        s += key.hasSpecular ? "    vSpecular = aSpecular;\n" : "    vSpecular = vec4(0.0);\n";
    }
    // Sets the vertex lacks are written as zero, because a fragment stage may still read them:
    // with one set, entries 1 and up become vec4(0.0).
    for (std::uint32_t i = 0; i < glsl::kTexCoordCount; ++i) {
        const std::string index = std::to_string(i);
        s += std::string("    ") + glsl::kTexCoord + "[" + index +
             "] = " + (i < key.texCoordSets ? "aTexCoord" + index : std::string("vec4(0.0)")) +
             ";\n";
    }
    s += "}\n";
    return s;
}

std::string FixedFunctionFragmentGlsl(const ProgramKey& key, glsl::Api api) {
    std::string s = glsl::Version(api);
    s += glsl::VaryingDeclarations("in", api);
    s += glsl::FragColorDeclaration(api);
    for (std::uint32_t i = 0; i < key.stageCount; ++i) {
        s += glsl::SamplerDeclaration(static_cast<int>(i), api);
    }
    // With no stages the diffuse colour is the output; vSpecular counts only where a stage
    // argument names it.
    s += "void main() {\n"
         "    vec4 current = vDiffuse;\n";
    for (std::uint32_t i = 0; i < key.stageCount; ++i) {
        const StageKey stage = StageKey::Unpack(key.stages[i]);
        const std::string n = std::to_string(i);
        // The sample is declared before the arguments are used, since they may name texN, and is
        // taken whether or not they do.
        s += "    vec4 tex" + n + " = texture(" + glsl::SamplerName(static_cast<int>(i)) + ", " +
             glsl::kTexCoord + "[" + n + "].xy);\n";
        const std::string c1 = Argument(stage.colorArg1, i);
        const std::string c2 = Argument(stage.colorArg2, i);
        // The stage's own alpha operation is skipped in this case.
        if (stage.colorOp == static_cast<std::uint32_t>(TextureOp::DotProduct3)) {
            // The dot product goes to every channel, alpha included.
            s += "    current = vec4(" + Operation(stage.colorOp, c1, c2, ".rgb") + ");\n";
            continue;
        }
        const std::string a1 = Argument(stage.alphaArg1, i);
        const std::string a2 = Argument(stage.alphaArg2, i);
        // Both halves go into one assignment so that the alpha operation still reads the previous
        // stage's `current`. Modulate for colour and SelectArg2 for alpha on texture and diffuse
        // give vec4((tex0.rgb) * (vDiffuse.rgb), (vDiffuse.a)).
        s += "    current = vec4(" + Operation(stage.colorOp, c1, c2, ".rgb") + ", " +
             Operation(stage.alphaOp, a1, a2, ".a") + ");\n";
    }
    s += std::string("    ") + glsl::kFragColor + " = current;\n}\n";
    return s;
}
