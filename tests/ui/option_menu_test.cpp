/*
 * Checks the behaviour of OptionMenu apart from drawing: building items, laying out the box,
 * mapping the cursor to a text cell, and reacting to mouse and keys. Items write their values
 * straight into bound variables, so the tests read those variables along with the menu's own item
 * list. Input comes through the shared KeyState array, where the menu sets a key it has used back
 * to 0. RunMenu handles a frame with the menu open and compares the cursor with the previous
 * frame, so the order of frames matters; ApplyHotkeys handles a frame with it closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/VirtualKeyCodes.h"
#include "tests/ui/MenuFixture.h"

namespace {

// Seconds per frame. A held arrow moves a slider by a tenth of its range per second, so one frame
// moves it by 0.1 * 0.02 = 0.002.
constexpr float kStep = 0.02f;

// ---------------------------------------------------------------- set-up

TEST(OptionMenuSetUp, SceneItemsWriteTheirStartValues) {
    OptionMenu menu;
    MenuTestValues o;
    AddSceneItems(menu, o);
    EXPECT_EQ(o.demoMode, 1);
    EXPECT_EQ(o.pauseDemo, 1);
    EXPECT_EQ(o.speed, 1.0f);
    EXPECT_EQ(o.codePath, 3);
    EXPECT_EQ(o.lines, 0);
    EXPECT_EQ(o.cullFace, 1);
    EXPECT_EQ(o.printFps, 0);
    EXPECT_EQ(o.time, 5.064f);
    EXPECT_EQ(o.planetNames, 2);
    const auto& items = menu.Items();
    ASSERT_EQ(items.size(), 11u);
    // Selection is an index from 0, while the bound variable gets the entry's own value: index 2
    // writes 3 here.
    EXPECT_EQ(items[kCodepathItem].selectedChoice, 2);
    EXPECT_EQ(items[kCodepathItem].hotKey, 'Z');
    EXPECT_EQ(items[kPrintFpsItem].hotKey, 'F');
    EXPECT_EQ(items[kNamesItem].selectedChoice, 1);
    // Position is the fraction of the range, from 0 to 1: speed runs from 0.1 to 20, so a start of
    // 1 gives (1 - 0.1) / 19.9.
    EXPECT_FLOAT_EQ(items[kSpeedItem].position, 0.9f / 19.9f);
    EXPECT_FLOAT_EQ(items[kTimeItem].position, 5.064f / 20.0f);
}

TEST(OptionMenuSetUp, ChoiceStartIsClampedToTheEntriesOffered) {
    struct Case {
        int startIndex;
        int entries;
        int expectedChoice;
    };
    for (const Case c : {Case{2, 2, 1}, Case{-3, 3, 0}, Case{1, 3, 1}, Case{5, 1, 0}}) {
        OptionMenu menu;
        int bound = -1;
        menu.AddChoice("Codepath", -1, &bound);
        for (int i = 0; i < c.entries; ++i) {
            // Values start at 10 so that a written value cannot be mistaken for an index or for
            // the initial -1.
            menu.AddChoiceEntry("entry", 10 + i);
        }
        // An index past the end selects the last entry and a negative one the first: start 2 with
        // two entries selects index 1 and writes 11.
        menu.SelectChoiceEntry(c.startIndex);
        EXPECT_EQ(menu.Items()[0].selectedChoice, c.expectedChoice) << c.startIndex;
        EXPECT_EQ(bound, 10 + c.expectedChoice) << c.startIndex;
    }
}

TEST(OptionMenuSetUp, EntriesGoOnlyToAChoiceThatIsLast) {
    OptionMenu menu;
    int toggle = 7;
    // Entry calls apply to the item added last, so with an empty menu both calls must do nothing.
    menu.AddChoiceEntry("nothing yet", 1); // no item at all
    menu.SelectChoiceEntry(0);
    menu.AddChoice("empty", -1, &toggle);
    menu.SelectChoiceEntry(0); // no entries: nothing selected, nothing written
    EXPECT_EQ(toggle, 7);
    // Adding a toggle writes its start value at once, which turns the 7 into 0. If the entry calls
    // below reached the toggle, the variable could become 5.
    menu.AddToggle("t", -1, &toggle, 0);
    menu.AddChoiceEntry("after a toggle", 5);
    menu.SelectChoiceEntry(0);
    EXPECT_TRUE(menu.Items()[0].choices.empty());
    EXPECT_TRUE(menu.Items()[1].choices.empty());
    EXPECT_EQ(toggle, 0);
}

TEST(OptionMenuSetUp, SliderPositionIsClampedAndAnEmptyRangeIsSafe) {
    OptionMenu menu;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    // 15 lies at 1.5 times the range, so the position is clamped to 1 while the bound variable
    // keeps 15.
    menu.AddSlider("above", -1, &a, 0.0f, 10.0f, 15.0f);
    menu.AddSlider("below", -1, &b, 0.0f, 10.0f, -5.0f);
    // Equal limits give a range of zero, where computing the fraction would divide 0 by 0; the
    // position must come out as 0 instead.
    menu.AddSlider("empty", -1, &c, 3.0f, 3.0f, 3.0f);
    EXPECT_EQ(menu.Items()[0].position, 1.0f);
    EXPECT_EQ(a, 15.0f); // the start value itself is written unchanged
    EXPECT_EQ(menu.Items()[1].position, 0.0f);
    EXPECT_EQ(menu.Items()[2].position, 0.0f);
    EXPECT_EQ(c, 3.0f);
}

TEST(OptionMenuSetUp, LongTextsAreCut) {
    OptionMenu menu;
    // Longer than both limits: labels of toggles and sliders keep 50 characters, labels and
    // entries of choices keep 70.
    const std::string longText(90, 'x');
    menu.AddToggle(longText.c_str(), -1, nullptr, 0);
    menu.AddSlider(longText.c_str(), -1, nullptr, 0.0f, 1.0f, 0.0f);
    menu.AddChoice(longText.c_str(), -1, nullptr);
    menu.AddChoiceEntry(longText.c_str(), 1);
    EXPECT_EQ(menu.Items()[0].label.size(), 50u);
    EXPECT_EQ(menu.Items()[1].label.size(), 50u);
    EXPECT_EQ(menu.Items()[2].label.size(), 70u);
    EXPECT_EQ(menu.Items()[2].choices[0].text.size(), 70u);
}

// ---------------------------------------------------------------- layout

struct LayoutCase {
    const char* name;
    // A std::function lets a table row hold either the shared AddSceneItems or a lambda of its
    // own.
    std::function<void(OptionMenu&, MenuTestValues&)> build;
    int width, left, top, longest;
};

class MenuLayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(MenuLayoutTable, BoxIsCentredAndCapped) {
    const LayoutCase& c = GetParam();
    OptionMenu menu;
    MenuTestValues o;
    c.build(menu, o);
    // Left is (72 - width) / 2 and top is (37 - items) / 2, both rounded down: the scene's 38
    // columns and 11 items give 17 and 13. Its width is the longest text, 27, plus the 11 columns
    // of a slider's colon, number and hot key.
    const MenuLayout layout = menu.Layout();
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.left, c.left);
    EXPECT_EQ(layout.top, c.top);
    EXPECT_EQ(layout.longestText, c.longest);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuLayoutTable,
    testing::Values(LayoutCase{"SceneItems", AddSceneItems, 38, 17, 13, 27},
                    LayoutCase{"PerVertexOnly",
                               [](OptionMenu& m, MenuTestValues& o) {
                                   // Four items whose longest text is the 25-character planet
                                   // entry: 25 + 11 = 36 wide, starting at column (72 - 36) / 2 =
                                   // 18 and row 33 / 2 = 16.
                                   m.AddToggle("demo/interactive", -1, &o.demoMode, 1);
                                   m.AddSlider("speed", -1, &o.speed, 0.1f, 20.0f, 1.0f);
                                   m.AddChoice("Codepath", 'Z', &o.codePath);
                                   m.AddChoiceEntry("per-vertex", 1);
                                   m.AddChoice("Nazvy planet", -1, &o.planetNames);
                                   m.AddChoiceEntry("Nazvy planet po slovensky", 2);
                               },
                               36, 18, 16, 25},
                    // A 70-column choice text: W stops at 70 and the box starts at
                    // column 1.
                    LayoutCase{"Overflow",
                               [](OptionMenu& m, MenuTestValues& o) {
                                   m.AddToggle("lines", -1, &o.lines, 0);
                                   m.AddChoice("long", -1, &o.planetNames);
                                   m.AddChoiceEntry(std::string(70, 'y').c_str(), 1);
                               },
                               70, 1, 17, 70},
                    // Choices without a bound value need the wider field.
                    LayoutCase{"UnboundChoice",
                               [](OptionMenu& m, MenuTestValues&) {
                                   // The field with the marker takes 7 columns, as in ": - !!!",
                                   // so the box is 6 + 7 = 13 wide and starts at column 59 / 2 =
                                   // 29.
                                   m.AddChoice("c", -1, nullptr);
                                   m.AddChoiceEntry("abcdef", 1);
                               },
                               13, 29, 18, 6},
                    LayoutCase{"Empty", [](OptionMenu&, MenuTestValues&) {}, 0, 36, 18, 0}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- cursor cell

struct CellCase {
    // Cursor x and y in pixels, followed by the width and height of the client area.
    MenuCursor cursor;
    int column;
    int row;
};

class CursorCellTable : public testing::TestWithParam<CellCase> {};

TEST_P(CursorCellTable, MapsClientPixelsOntoTheTextGrid) {
    const CellCase& c = GetParam();
    // Pixels are first scaled to an 800 by 600 screen, then divided by the cell size of 11 by 16.
    // For {200, 300, 1024, 768} this gives 156.25 / 11 = 14.2 and 234.4 / 16 = 14.6, both cut to
    // 14.
    const GridCell cell = CursorCell(c.cursor);
    EXPECT_EQ(cell.column, c.column);
    EXPECT_EQ(cell.row, c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CursorCellTable,
    testing::Values(CellCase{{0, 0, 800, 600}, 0, 0}, CellCase{{10, 15, 800, 600}, 0, 0},
                    CellCase{{11, 16, 800, 600}, 1, 1}, CellCase{{799, 599, 800, 600}, 72, 37},
                    // 1600 x 1200: every grid cell is twice as large in pixels.
                    CellCase{{21, 31, 1600, 1200}, 0, 0}, CellCase{{22, 32, 1600, 1200}, 1, 1},
                    // 1024 x 768: 1023 * 800 / 1024 / 11 = 72.65, 767 * 600 /
                    // 768 / 16 = 37.45.
                    CellCase{{1023, 767, 1024, 768}, 72, 37},
                    CellCase{{200, 300, 1024, 768}, 14, 14},
                    // Non-uniform stretch (1920 x 1080).
                    CellCase{{960, 540, 1920, 1080}, 36, 18},
                    // Slightly outside the client area truncates toward zero.
                    CellCase{{-5, -5, 800, 600}, 0, 0}, CellCase{{-20, 700, 800, 600}, -1, 43},
                    // No client area: no cell.
                    CellCase{{100, 100, 0, 0}, -1, -1}));

// ---------------------------------------------------------------- selection

class OptionMenuFrame : public KeyStateTest {
  protected:
    void SetUp() override {
        KeyStateTest::SetUp();
        AddSceneItems(menu, o);
        // Read after the items are added, because the box depends on their number and texts.
        layout = menu.Layout();
        // First frame: unmoved, nothing held.
        menu.RunMenu(Frame(), kStep, CursorAt(0, 0));
    }
    // Column offsets from 0 to 37 stay inside the box; the index picks the row, so passing an
    // item's index hovers over that item.
    MenuCursor OnItem(int index, int columnOffset = 0) const {
        return CursorAt(layout.left + columnOffset, layout.top + index);
    }

    OptionMenu menu;
    MenuTestValues o;
    MenuLayout layout;
};

TEST_F(OptionMenuFrame, HoverSelectsTheRowUnderTheCursor) {
    struct Case {
        int column; // relative to L
        int row;    // relative to T
        int expected;
    };
    // Inside the box the row decides; outside it (columns or rows) nothing
    // changes.
    const Case cases[] = {{0, 4, 4},   {37, 10, 10}, {38, 2, 10}, {-1, 2, 10},
                          {5, -1, 10}, {5, 11, 10},  {20, 0, 0},  {1, 6, 6}};
    // The cases build on each other: after row 10 is selected, the three positions outside the box
    // must leave 10 in place, which shows that the selection is kept rather than reset.
    for (const Case& c : cases) {
        menu.RunMenu(Frame(), kStep, CursorAt(layout.left + c.column, layout.top + c.row));
        EXPECT_EQ(menu.Selected(), c.expected) << c.column << ", " << c.row;
    }
}

TEST_F(OptionMenuFrame, HoverWorksForAnyWindowSize) {
    // 1280 x 960: a grid cell is 17.6 x 25.6 pixels.
    const int x = static_cast<int>((layout.left + 3) * 17.6f) + 2;
    // The 2 extra pixels keep the point off the cell's edge: y = 20 * 25.6 + 2 = 514 scales back
    // to 321.25, which is row 20, or item 7.
    const int y = static_cast<int>((layout.top + 7) * 25.6f) + 2;
    menu.RunMenu(Frame(), kStep, {x, y, 1280, 960});
    EXPECT_EQ(menu.Selected(), 7);
}

TEST_F(OptionMenuFrame, ArrowKeysActOnlyWithoutMotion) {
    // Motion (outside the box): the keys are left alone.
    KeyState[Vk::Down] = 1;
    // Cell (1, 0) differs from the set-up frame's (0, 0), so this counts as motion. It lies
    // outside the box, so hovering cannot change the selection and hide what the arrows do.
    menu.RunMenu(Frame(), kStep, CursorAt(1, 0));
    EXPECT_EQ(menu.Selected(), 0);
    EXPECT_EQ(KeyState[Vk::Down], 1);
    // No motion: Down moves and is consumed.
    menu.RunMenu(Frame(), kStep, CursorAt(1, 0));
    EXPECT_EQ(menu.Selected(), 1);
    EXPECT_EQ(KeyState[Vk::Down], 0);
    // Up wraps from the first to the last item.
    KeyState[Vk::Up] = 1;
    menu.RunMenu(Frame(), kStep, CursorAt(1, 0));
    EXPECT_EQ(menu.Selected(), 0);
    // A used arrow is set back to 0, so each further step needs a new press.
    KeyState[Vk::Up] = 1;
    menu.RunMenu(Frame(), kStep, CursorAt(1, 0));
    EXPECT_EQ(menu.Selected(), 10);
    EXPECT_EQ(KeyState[Vk::Up], 0);
    // Down wraps from the last to the first.
    KeyState[Vk::Down] = 1;
    menu.RunMenu(Frame(), kStep, CursorAt(1, 0));
    EXPECT_EQ(menu.Selected(), 0);
}

TEST_F(OptionMenuFrame, PressThatChangesTheItemDoesNotChangeIt) {
    // Hovering onto "lines" with the button and both arrows held.
    KeyState[Vk::LButton] = 1;
    KeyState[Vk::Right] = 1;
    KeyState[Vk::Left] = 1;
    // This frame both moves the selection and finds keys held. The menu clears them without
    // acting; otherwise the item would change in this frame or, with the keys still set, in the
    // next.
    menu.RunMenu(Frame(), kStep, OnItem(kLinesItem));
    EXPECT_EQ(menu.Selected(), kLinesItem);
    EXPECT_EQ(o.lines, 0);
    EXPECT_EQ(KeyState[Vk::LButton], 0);
    EXPECT_EQ(KeyState[Vk::Right], 0);
    EXPECT_EQ(KeyState[Vk::Left], 0);
    // A new click on the same item flips it once and is consumed.
    KeyState[Vk::LButton] = 1;
    menu.RunMenu(Frame(), kStep, OnItem(kLinesItem));
    EXPECT_EQ(o.lines, 1);
    EXPECT_EQ(KeyState[Vk::LButton], 0);
    // The same frame again without a new press shows that the first click was used up.
    menu.RunMenu(Frame(), kStep, OnItem(kLinesItem));
    EXPECT_EQ(o.lines, 1);
}

TEST_F(OptionMenuFrame, ToggleArrowsSetOnAndOff) {
    // Selects the item in a frame of its own, so that the presses below act on it instead of being
    // spent on the change of selection.
    menu.RunMenu(Frame(), kStep, OnItem(kCullItem));
    struct Case {
        int key;
        int expected;
    };
    // Arrows set a state where a click flips it: a second Left leaves 0 and a second Right leaves
    // 1.
    for (const Case c :
         {Case{Vk::Left, 0}, Case{Vk::Left, 0}, Case{Vk::Right, 1}, Case{Vk::Right, 1}}) {
        KeyState[c.key] = 1;
        menu.RunMenu(Frame(), kStep, OnItem(kCullItem));
        EXPECT_EQ(o.cullFace, c.expected);
        EXPECT_EQ(KeyState[c.key], 0);
    }
}

TEST_F(OptionMenuFrame, ChoiceWrapsBothWays) {
    menu.RunMenu(Frame(), kStep, OnItem(kCodepathItem));
    ASSERT_EQ(o.codePath, 3);
    struct Case {
        int key;
        int expected;
    };
    // Clicks cycle forward and wrap; Left goes back and wraps to the last entry.
    const Case cases[] = {{Vk::LButton, 1}, {Vk::LButton, 2}, {Vk::LButton, 3}, {Vk::Right, 1},
                          {Vk::Left, 3},    {Vk::Left, 2},    {Vk::Left, 1},    {Vk::Left, 3}};
    for (const Case& c : cases) {
        KeyState[c.key] = 1;
        menu.RunMenu(Frame(), kStep, OnItem(kCodepathItem));
        EXPECT_EQ(o.codePath, c.expected);
        EXPECT_EQ(menu.Items()[kCodepathItem].selectedChoice, c.expected - 1);
        EXPECT_EQ(KeyState[c.key], 0);
    }
}

TEST_F(OptionMenuFrame, SliderStepsWithAndWithoutShift) {
    menu.RunMenu(Frame(), kStep, OnItem(kSpeedItem));
    struct Case {
        bool shift;
        int key;
        int frames;
        float delta; // of the position
    };
    // One frame moves the position by 0.002, and Shift cuts the step to a tenth: ten frames to the
    // left with Shift give -10 * 0.0002 = -0.002.
    const Case cases[] = {{false, Vk::Right, 1, 0.002f},
                          {false, Vk::Right, 10, 0.02f},
                          {true, Vk::Right, 1, 0.0002f},
                          {false, Vk::Left, 5, -0.01f},
                          {true, Vk::Left, 10, -0.002f}};
    for (const Case& c : cases) {
        KeyState[Vk::Shift] = c.shift ? 1 : 0;
        KeyState[c.key] = 1;
        const float before = menu.Items()[kSpeedItem].position;
        for (int i = 0; i < c.frames; ++i) {
            menu.RunMenu(Frame(), kStep, OnItem(kSpeedItem));
        }
        const float after = menu.Items()[kSpeedItem].position;
        EXPECT_NEAR(after - before, c.delta, 1e-6f);
        // The bound value is recomputed from the position as minimum plus position times range,
        // here 0.1 + 19.9 * position.
        EXPECT_FLOAT_EQ(o.speed, 0.1f + 19.9f * after);
        EXPECT_EQ(KeyState[c.key], 1); // held keys keep moving it
        KeyState[c.key] = 0;
    }
}

TEST_F(OptionMenuFrame, SliderDragFollowsTheCursorAndClamps) {
    menu.RunMenu(Frame(), kStep, OnItem(kTimeItem, 10));
    struct Case {
        bool shift;
        int dx; // pixels, staying on the row
        float delta;
    };
    // A drag moves the position by 0.003 for each pixel of motion, or a tenth of that with Shift:
    // -4 pixels give -0.012. With no motion a held button changes nothing.
    const Case cases[] = {
        {false, 10, 0.03f}, {false, -4, -0.012f}, {true, 10, 0.003f}, {false, 0, 0.0f}};
    int x = OnItem(kTimeItem, 10).x;
    const int y = OnItem(kTimeItem).y;
    // Set once for the whole drag; unlike with toggles and choices, the menu leaves the button
    // set, so the movement goes on from frame to frame.
    KeyState[Vk::LButton] = 1;
    for (const Case& c : cases) {
        KeyState[Vk::Shift] = c.shift ? 1 : 0;
        const float before = menu.Items()[kTimeItem].position;
        x += c.dx;
        menu.RunMenu(Frame(), kStep, {x, y, 800, 600});
        EXPECT_NEAR(menu.Items()[kTimeItem].position - before, c.delta, 1e-6f) << c.dx;
        EXPECT_EQ(KeyState[Vk::LButton], 1);
    }
    KeyState[Vk::Shift] = 0;
    // A long drag stops at the end of the range.
    menu.RunMenu(Frame(), kStep, {x + 400, y, 800, 600});
    EXPECT_EQ(menu.Items()[kTimeItem].position, 1.0f);
    EXPECT_EQ(o.time, 20.0f);
}

TEST_F(OptionMenuFrame, HotKeysAreAssignedRefusedAndRemoved) {
    menu.RunMenu(Frame(), kStep, OnItem(kPrintFpsItem));
    struct Case {
        std::vector<int> held;
        int expectedHotKey;
        std::vector<int> leftHeld; // keys still set afterwards
    };
    // The cases run on one menu, so a refused key must leave the hot key of the case before. A, D,
    // R, S and W are refused and stay set in KeyState; accepted keys are cleared.
    const Case cases[] = {
        {{'F'}, 'F', {}},
        {{'A'}, 'F', {'A'}},
        {{'D'}, 'F', {'D'}},
        {{'R'}, 'F', {'R'}},
        {{'S'}, 'F', {'S'}},
        {{'W'}, 'F', {'W'}},
        // The camera's other letters can be taken: C (sink), X (slow).
        {{'C'}, 'C', {}},
        {{'X'}, 'X', {}},
        {{'7'}, '7', {}},
        {{'P'}, 'P', {}},
        // Later keys in the order digits, letters, Backspace win.
        {{'3', 'K'}, 'K', {}},
        {{'Q', Vk::Back}, -1, {}},
        {{Vk::Back}, -1, {}},
        {{'H', 'W'}, 'H', {'W'}},
    };
    for (const Case& c : cases) {
        for (int key : c.held) {
            KeyState[key] = 1;
        }
        menu.RunMenu(Frame(), kStep, OnItem(kPrintFpsItem));
        EXPECT_EQ(menu.Items()[kPrintFpsItem].hotKey, c.expectedHotKey);
        for (int key : c.held) {
            const bool shouldStay =
                std::find(c.leftHeld.begin(), c.leftHeld.end(), key) != c.leftHeld.end();
            EXPECT_EQ(KeyState[key], shouldStay ? 1 : 0) << "key " << key;
            // Refused keys are still set, so they are released here to keep them out of the next
            // case.
            KeyState[key] = 0;
        }
    }
    EXPECT_EQ(menu.Items()[kLinesItem].hotKey,
              -1); // only the selected item changes
}

TEST_F(OptionMenuFrame, EmptyMenuRunsWithoutItems) {
    OptionMenu empty;
    KeyState[Vk::Down] = 1;
    KeyState[Vk::LButton] = 1;
    KeyState[Vk::Key('F')] = 1;
    empty.RunMenu(Frame(), kStep, CursorAt(30, 18));
    // Same cursor as before, so this is a frame without motion, the kind in which arrows act; with
    // no items there is nothing to wrap around, and the selection must stay 0.
    empty.RunMenu(Frame(), kStep, CursorAt(30, 18));
    EXPECT_EQ(empty.Selected(), 0);
    // With no item to act on, the arrow and the letter are not used up.
    EXPECT_EQ(KeyState[Vk::Down], 1);
    EXPECT_EQ(KeyState[Vk::Key('F')], 1);
}

// ---------------------------------------------------------------- unbound
// items

TEST_F(KeyStateTest, UnboundItemsWriteNothingButStillMove) {
    OptionMenu menu;
    menu.AddToggle("t", -1, nullptr, 1);
    menu.AddChoice("c", -1, nullptr);
    menu.AddChoiceEntry("a", 1);
    menu.AddChoiceEntry("b", 2);
    menu.AddSlider("s", -1, nullptr, 0.0f, 1.0f, 0.5f);
    const MenuLayout layout = menu.Layout();
    const MenuCursor onToggle = CursorAt(layout.left, layout.top);
    const MenuCursor onChoice = CursorAt(layout.left, layout.top + 1);
    const MenuCursor onSlider = CursorAt(layout.left, layout.top + 2);
    menu.RunMenu(Frame(), kStep, onToggle);
    // The mouse click below must be consumed even though there is no variable to write to.
    KeyState[Vk::LButton] = 1;
    menu.RunMenu(Frame(), kStep, onToggle);
    EXPECT_EQ(KeyState[Vk::LButton], 0);
    menu.RunMenu(Frame(), kStep, onChoice);
    KeyState[Vk::LButton] = 1;
    menu.RunMenu(Frame(), kStep, onChoice);
    // The click moved from entry 0 to entry 1: the menu keeps the selection in the item itself and
    // does not need a bound variable for it.
    EXPECT_EQ(menu.Items()[1].selectedChoice, 1);
    menu.RunMenu(Frame(), kStep, onSlider);
    KeyState[Vk::Right] = 1;
    menu.RunMenu(Frame(), kStep, onSlider);
    // One frame with Right held moves the start position of 0.5 by 0.002.
    EXPECT_NEAR(menu.Items()[2].position, 0.502f, 1e-6f);
}

// ---------------------------------------------------------------- hot keys,
// menu closed

TEST_F(KeyStateTest, HotKeysActWhileTheMenuIsClosed) {
    OptionMenu menu;
    MenuTestValues o;
    AddSceneItems(menu, o);
    // F toggles "print fps" once per press.
    KeyState[Vk::Key('F')] = 1;
    // The elapsed time matters for sliders only; a toggle flips once whatever it is.
    menu.ApplyHotkeys(0.016f);
    EXPECT_EQ(o.printFps, 1);
    EXPECT_EQ(KeyState[Vk::Key('F')], 0);
    // The key was cleared by the first call, so a second call without a new press must leave the
    // value alone.
    menu.ApplyHotkeys(0.016f);
    EXPECT_EQ(o.printFps, 1);
    // Z steps the code path and wraps.
    const int expected[] = {1, 2, 3, 1};
    for (int value : expected) {
        KeyState[Vk::Key('Z')] = 1;
        menu.ApplyHotkeys(0.016f);
        EXPECT_EQ(o.codePath, value);
        EXPECT_EQ(KeyState[Vk::Key('Z')], 0);
    }
}

TEST_F(KeyStateTest, SliderHotKeyMovesByATenthOfTheRangePerSecond) {
    OptionMenu menu;
    MenuTestValues o;
    AddSceneItems(menu, o);
    // Bound directly through the item list, as no scene item has a slider hot key and no menu
    // frame runs here to assign one.
    menu.Items()[kTimeItem].hotKey = 'T';
    struct Case {
        bool shift;
        float seconds;
        float delta;
    };
    for (const Case c :
         {Case{false, 1.0f, 0.1f}, Case{true, 0.5f, -0.05f}, Case{false, 0.25f, 0.025f}}) {
        KeyState[Vk::Shift] = c.shift ? 1 : 0;
        KeyState[Vk::Key('T')] = 1;
        const float before = menu.Items()[kTimeItem].position;
        for (int i = 0; i < 10; ++i) {
            // The time is split over ten calls, so the result must depend on the total time and
            // not on the number of frames.
            menu.ApplyHotkeys(c.seconds / 10.0f);
        }
        EXPECT_NEAR(menu.Items()[kTimeItem].position - before, c.delta, 1e-5f);
        EXPECT_NEAR(o.time, 20.0f * menu.Items()[kTimeItem].position, 1e-5f);
        EXPECT_EQ(KeyState[Vk::Key('T')], 1); // still held: the slider keeps moving
    }
}

// A Toggle or Choice carrying a key the frame also reads takes the press away
// from the frame; a Slider leaves it.
TEST_F(KeyStateTest, HotKeyConsumesAKeyTheFrameAlsoReads) {
    struct Case {
        int item;
        int key;
        bool keyLeft;
    };
    const Case cases[] = {{kRepeatItem, 'P', false},
                          {kNamesItem, 'H', false},
                          {kSpeedItem, 'M', true},
                          {kPrintVariableItem, 'O', false}};
    for (const Case& c : cases) {
        // A fresh menu for each case keeps the hot key of one case from acting in the next.
        OptionMenu menu;
        MenuTestValues o;
        AddSceneItems(menu, o);
        menu.Items()[static_cast<std::size_t>(c.item)].hotKey = c.key;
        KeyState[c.key] = 1;
        menu.ApplyHotkeys(0.01f);
        // The comparison with 0 turns the stored key state into a bool: still set after a slider,
        // cleared after a toggle or choice.
        EXPECT_EQ(KeyState[c.key] != 0, c.keyLeft) << "key " << c.key;
        KeyState[c.key] = 0;
    }
}

TEST_F(KeyStateTest, ItemsSharingAKeyAllActOnce) {
    OptionMenu menu;
    int a = 0, b = 1;
    menu.AddToggle("a", 'Q', &a, 0);
    menu.AddToggle("b", 'Q', &b, 1);
    // An item without a variable shares the key too and must neither write anything nor keep the
    // others from acting.
    menu.AddToggle("unbound", 'Q', nullptr, 0);
    KeyState[Vk::Key('Q')] = 1;
    menu.ApplyHotkeys(0.01f);
    EXPECT_EQ(a, 1);
    // If the first toggle cleared the key at once, the second would miss the press and stay 1; the
    // key must stay readable until all items have been visited.
    EXPECT_EQ(b, 0);
    EXPECT_EQ(KeyState[Vk::Key('Q')], 0);
}

} // namespace
