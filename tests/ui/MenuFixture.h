#pragma once

// The scene's option values and its eleven menu items, registered by the
// scene's own function, for menu tests.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/FrameContext.h"
#include "platform/recording/RecordingDevice.h"
#include "shell/Globals.h"
#include "ui/OptionMenu.h"
#include "ui/SceneMenu.h"

// The scene's option values with every field unset (-1), so that a test sees
// what registering the items writes, and the code path the Codepath item
// writes (3: every path offered, the last one selected).
struct MenuTestValues : SceneOptions {
    MenuTestValues() {
        demoMode = pauseDemo = lines = cullFace = printFps = printVariable = repeatDemo =
            planetNames = -1;
        speed = time = -1.0f;
    }
    int codePath = 3;
};

// Registers the scene's items as the scene does, with every code path offered.
inline void AddSceneItems(OptionMenu& menu, MenuTestValues& o) {
    AddSceneMenuItems(menu, o, o.codePath, {true, true});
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

// Clears KeyState around each test: it is process-wide. Frame() is a frame
// on a device of the test's own; a menu with no font draws nothing on it.
class KeyStateTest : public testing::Test {
  protected:
    void SetUp() override { std::memset(KeyState, 0, sizeof KeyState); }
    void TearDown() override { std::memset(KeyState, 0, sizeof KeyState); }
    FrameContext Frame() { return FrameContext{device}; }

    RecordingDevice device;
};

// The client position of the middle of text-grid cell (column, row) in an
// 800 x 600 client area.
inline MenuCursor CursorAt(int column, int row) {
    return {column * 11 + 5, row * 16 + 8, 800, 600};
}
