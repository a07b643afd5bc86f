/*
 * Draws the HUD texts, the credits and the help screen straight from the inputs passed in, keeping
 * nothing between frames. The drawing functions expect an open 2D pass with the text states set,
 * and each puts back the text states it changes. The two name lookups return null when there is
 * nothing to show, and their caller then skips that text. The help panel is built once per device
 * by a separate call and handed in for drawing.
 */
#include "ui/Overlay.h"

#include "platform/Device.h"
#include "platform/RenderPresets.h"
#include "shell/Globals.h"
#include "solar/PlanetTable.h"
#include "ui/BitmapFont.h"
#include "ui/FormatSignificant.h"
#include "ui/OverlayTexts.h"
#include "ui/PanelQuad.h"

namespace {

// The help panel on the text screen.
constexpr float kHelpLeft = 10.0f;
// Y grows upwards here, so top is the larger number. The help text uses rows 3 to 18 of 16 units
// each, about y 552 down to 296, which lies inside 555 to 230.
constexpr float kHelpTop = 555.0f;
constexpr float kHelpRight = 790.0f;
constexpr float kHelpBottom = 230.0f;
constexpr float kPanelOpacity = 0.5f;

// Called twice per frame with the same positions, so that both passes cover the same pixels.
void DrawCredits(BitmapFont& font) {
    font.DrawScaledText(280, 35, kCreatedByLine, 0, 1.0f, 1.0f);
    font.DrawScaledText(220, 5, kHomepageLine.data(), 0, 1.0f, 1.0f);
}

} // namespace

// The index is checked before the table is read. An option value other than none or English falls
// through to the Slovak name.
const char* PlanetDisplayName(int index, int planetNames) {
    if (planetNames == kPlanetNamesNone || index < 0 || index >= kPlanetCount) {
        return nullptr;
    }
    return planetNames == kPlanetNamesEnglish ? kPlanetTable[index].englishName
                                              : kPlanetTable[index].slovakName;
}

const char* CodePathName(int codePath) {
    switch (codePath) {
    case 1:
        return "per vertex lighting";
    case 2:
        return "per pixel lighting with dot3";
    case 3:
        return "per pixel lighting with pixel shader";
    default:
        return nullptr;
    }
}

void DrawOverlayTexts(Device& device, BitmapFont& font, const OverlayInputs& in,
                      char (&fpsText)[kFpsTextSize]) {
    // fpsText is written only while the rate is shown; otherwise it keeps its earlier contents.
    if (in.printFps != 0) {
        FormatSignificant(in.fpsRate, 4, fpsText);
        font.DrawGridText(0, 0, fpsText, 0);
    }
    if (in.planetToured) {
        if (const char* name = PlanetDisplayName(in.touredPlanet, in.planetNames)) {
            font.DrawGridText(0, 36, name, 0);
        }
    }
    if (in.printVariable != 0) {
        // Shares row 0 with the frame rate, starting at column 10 to leave room for its four
        // digits. An unknown code path drops this text only; the lines below still appear.
        if (const char* path = CodePathName(in.codePath)) {
            font.DrawGridText(10, 0, path, 0);
        }
        font.DrawLabeledNumber(0, 1, in.demoTime, "time demo:");
        font.DrawLabeledVector(0, 2, in.cameraPosition, "vp:");
        font.DrawLabeledVector(0, 3, in.cameraRight, "vr:");
        font.DrawLabeledVector(0, 4, in.cameraUp, "vu:");
        font.DrawLabeledVector(0, 5, in.cameraDirection, "vd:");
    }
    // The comparison is strict, so at exactly 130 the credits are not yet drawn.
    if (in.demoTime > kCreditsTime && in.demoMode != 0) {
        // First pass: blend factors of zero turn every glyph quad black, so
        // the second pass writes the lines on solid black bands.
        SetState(device, RenderState::SrcBlend, Blend::Zero);
        SetState(device, RenderState::DestBlend, Blend::Zero);
        DrawCredits(font);
        // Restores the normal text blending; otherwise the second pass would come out black too,
        // and so would later text.
        Apply(device, preset::kTextFactors);
        DrawCredits(font);
    }
}

void DrawHelpScreen(Device& d, BitmapFont& font, VertexBuffer* helpPanel) {
    SetState(d, RenderState::Lighting, false);
    // Unlike the menu's unit square, this quad's vertices are already in text screen units, so the
    // world matrix must be identity.
    d.SetTransform(TransformState::World, Matrix4::MakeIdentity());
    Apply(d, 0, preset::kDiffuseOnly);
    Apply(d, preset::kTranslucentFactors);
    // A missing panel costs only the dark background; the states are still switched back and the
    // text is drawn.
    if (helpPanel != nullptr) {
        d.SetStreamSource(0, helpPanel, sizeof(ColoredVertex));
        d.SetVertexShader(Fvf::ColoredVertex);
        d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    }
    Apply(d, preset::kTextFactors);
    Apply(d, 0, preset::kModulateTextureByDiffuse);
    SetState(d, RenderState::Lighting, true);

    font.DrawGridText(21, 3, kProgramLine, 0);
    font.SetColor(0.9f, 0.9f, 1.0f, 1.0f);
    font.DrawGridText(8, 4, kProgrammerLine.data(), 0);
    // The tint applies to the programmer line alone; the key list must start from white.
    font.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const HelpLine& line : kHelpKeyLines) {
        font.DrawGridText(10, line.row, line.text, 1);
    }
}

// With no current device this returns false before touching out. Otherwise BuildPanelQuad empties
// out first and fills it only on success.
bool CreateHelpPanel(std::unique_ptr<VertexBuffer>& out) {
    Device* device = CurrentDevice();
    return device != nullptr && BuildPanelQuad(*device, kHelpLeft, kHelpTop, kHelpRight,
                                               kHelpBottom, kPanelOpacity, out);
}
