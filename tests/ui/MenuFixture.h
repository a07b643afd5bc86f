#pragma once

// The scene's option values and its eleven menu items, registered the way the
// scene constructor does, for menu tests.

#include <gtest/gtest.h>

#include <cstring>

#include "shell/Globals.h"
#include "ui/OptionMenu.h"

struct SceneOptions {
    int demoMode = -1;
    int pauseDemo = -1;
    float speed = -1.0f;
    int codePath = 3;
    int lines = -1;
    int cullFace = -1;
    int printFps = -1;
    int printVariable = -1;
    int repeatDemo = -1;
    float time = -1.0f;
    int planetNames = -1;
};

inline void AddSceneItems(OptionMenu& menu, SceneOptions& o) {
    menu.AddToggle("demo/interactive", -1, &o.demoMode, 1);
    menu.AddToggle("pause demo", -1, &o.pauseDemo, 1);
    menu.AddSlider("speed", -1, &o.speed, 0.1f, 20.0f, 1.0f);
    menu.AddChoice("Codepath", 'Z', &o.codePath);
    menu.AddChoiceEntry("per-vertex", 1);
    menu.AddChoiceEntry("per-pixel with dot3", 2);
    menu.AddChoiceEntry("per-pixel with pixel shader", 3);
    menu.SelectChoiceEntry(o.codePath - 1);
    menu.AddToggle("lines", -1, &o.lines, 0);
    menu.AddToggle("cull face", -1, &o.cullFace, 1);
    menu.AddToggle("print fps", 'F', &o.printFps, 0);
    menu.AddToggle("print variable", -1, &o.printVariable, 0);
    menu.AddToggle("repeat demo", -1, &o.repeatDemo, 0);
    menu.AddSlider("time", -1, &o.time, 0.0f, 20.0f, 5.064f);
    menu.AddChoice("Nazvy planet", -1, &o.planetNames);
    menu.AddChoiceEntry("Nevypisuj nazvy planet", 1);
    menu.AddChoiceEntry("Nazvy planet po slovensky", 2);
    menu.AddChoiceEntry("Nazvy planet po anglicky", 3);
    menu.SelectChoiceEntry(1);
}

// Item indices of the scene's menu.
enum SceneItem {
    kDemoItem,
    kPauseItem,
    kSpeedItem,
    kCodepathItem,
    kLinesItem,
    kCullItem,
    kPrintFpsItem,
    kPrintVariableItem,
    kRepeatItem,
    kTimeItem,
    kNamesItem,
};

// Clears KeyState around each test: it is process-wide.
class KeyStateTest : public testing::Test {
  protected:
    void SetUp() override { std::memset(KeyState, 0, sizeof KeyState); }
    void TearDown() override { std::memset(KeyState, 0, sizeof KeyState); }
};

// The client position of the middle of text-grid cell (column, row) in an
// 800 x 600 client area.
inline MenuCursor CursorAt(int column, int row) {
    return {column * 11 + 5, row * 16 + 8, 800, 600};
}
