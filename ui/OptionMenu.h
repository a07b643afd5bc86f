#pragma once

// The F1 option menu: a list of switches, named choices and sliders bound to
// the scene's option values. While open it is drawn as a bordered box in the
// middle of the text screen and worked with mouse and arrow keys; while closed,
// items with a hot key still react to it. Digits and letters pressed while an
// item is highlighted become its hot key.

#include <memory>
#include <vector>

#include "ui/MenuItem.h"

class BitmapFont;
struct FrameContext;
class VertexBuffer;

// The cursor as the window reports it: client-area pixels from the top-left
// corner, and the client size.
struct MenuCursor {
    int x = 0;
    int y = 0;
    int clientWidth = 0;
    int clientHeight = 0;
};

// A cell of the 11 x 16 unit text grid, row 0 at the top.
struct GridCell {
    int column = 0;
    int row = 0;
};

// The grid cell under the cursor for any window size (the text screen is
// always 800 x 600 units). An empty client area gives (-1, -1).
GridCell CursorCell(const MenuCursor& cursor);

struct MenuLayout {
    int width = 0;       // W: columns inside the border, at most 70
    int left = 0;        // L: first column inside the border
    int top = 0;         // T: row of the first item
    int longestText = 0; // M: where the value fields start, relative to L
};

class OptionMenu {
  public:
    OptionMenu();
    ~OptionMenu();
    OptionMenu(const OptionMenu&) = delete;
    OptionMenu& operator=(const OptionMenu&) = delete;

    // Stores the font and builds the half-transparent panel on the current
    // device. False for a null font or when the panel cannot be made (the
    // menu is then drawn without it).
    bool AttachFont(BitmapFont* font);

    // Set-up, in the order the items are shown. Labels and entries longer
    // than their limit are cut.
    void AddToggle(const char* label, int hotKey, int* bound, int startValue);
    void AddChoice(const char* label, int hotKey, int* bound);
    // Both act on the last item only, and only when it is a Choice.
    void AddChoiceEntry(const char* text, int value);
    void SelectChoiceEntry(int index);
    void AddSlider(const char* label, int hotKey, float* bound, float minimum, float maximum,
                   float startValue);

    // Every frame while the menu is closed: items whose hot key is held act.
    void ApplyHotkeys(float frameTime);

    // Every frame while the menu is open: selection, changes, hot-key
    // assignment, drawing. The first form asks the window for the cursor.
    void RunMenu(const FrameContext& frame, float step);
    void RunMenu(const FrameContext& frame, float step, const MenuCursor& cursor);
    // Draws the open menu as RunMenu does, reading no input.
    void Draw(const FrameContext& frame) { Draw(frame, Layout()); }

    MenuLayout Layout() const;
    const std::vector<MenuItem>& Items() const { return items_; }
    std::vector<MenuItem>& Items() { return items_; }
    int Selected() const { return selected_; }
    const VertexBuffer* Panel() const { return panel_.get(); }

  private:
    void SelectByCursorOrKeys(const MenuLayout& layout, const GridCell& cell, bool moved);
    void ActOnSelected(float step, bool click, bool moved, int cursorDx);
    void AssignHotKey();
    void Draw(const FrameContext& frame, const MenuLayout& layout);
    void DrawItem(const MenuItem& item, int row, const MenuLayout& layout);
    void DrawBorder(const MenuLayout& layout);

    BitmapFont* font_ = nullptr;
    std::vector<MenuItem> items_;
    int selected_ = 0;
    // Cursor at the end of the previous open-menu frame; the first frame
    // takes the current one, so it counts as unmoved.
    bool haveLastCursor_ = false;
    int lastCursorX_ = 0;
    int lastCursorY_ = 0;
    std::unique_ptr<VertexBuffer> panel_;
};
