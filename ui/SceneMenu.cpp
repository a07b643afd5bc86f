/*
 * Registers the scene's options with the menu in display order, tying each item to the variable it
 * changes. Entries and selections apply to the item added last, so they must directly follow their
 * own choice.
 */
#include "ui/SceneMenu.h"

namespace {
// Hot keys are character codes; a negative one means none and is drawn as '-'.
constexpr int kHotKeyNone = -1;
constexpr int kHotKeyZ = 90;
constexpr int kHotKeyF = 70;
} // namespace

void AddSceneMenuItems(OptionMenu& menu, SceneOptions& options, int& codePath,
                       CodePathsOffered offered) {
    menu.AddToggle("demo/interactive", kHotKeyNone, &options.demoMode, 1);
    menu.AddToggle("pause demo", kHotKeyNone, &options.pauseDemo, 1);
    menu.AddSlider("speed", kHotKeyNone, &options.speed, 0.1f, 20.0f, 1.0f);
    menu.AddChoice("Codepath", kHotKeyZ, &codePath);
    menu.AddChoiceEntry("per-vertex", 1);
    // Per-vertex lighting is listed unconditionally, the other paths only when offered.
    if (offered.dot3) {
        menu.AddChoiceEntry("per-pixel with dot3", 2);
    }
    if (offered.pixelShader) {
        menu.AddChoiceEntry("per-pixel with pixel shader", 3);
    }
    menu.SelectChoiceEntry(codePath - 1);
    menu.AddToggle("lines", kHotKeyNone, &options.lines, 0);
    menu.AddToggle("cull face", kHotKeyNone, &options.cullFace, 1);
    menu.AddToggle("print fps", kHotKeyF, &options.printFps, 0);
    menu.AddToggle("print variable", kHotKeyNone, &options.printVariable, 0);
    menu.AddToggle("repeat demo", kHotKeyNone, &options.repeatDemo, 0);
    menu.AddSlider("time", kHotKeyNone, &options.time, 0.0f, 20.0f, kTourTime);
    menu.AddChoice("Nazvy planet", kHotKeyNone, &options.planetNames);
    menu.AddChoiceEntry("Nevypisuj nazvy planet", kPlanetNamesNone);
    menu.AddChoiceEntry("Nazvy planet po slovensky", kPlanetNamesSlovak);
    menu.AddChoiceEntry("Nazvy planet po anglicky", kPlanetNamesEnglish);
    // Index 1 is the second entry, Slovak names, matching the default in SceneOptions.
    menu.SelectChoiceEntry(1);
}
