/*
 * Keeps a list of menu items and lets the mouse, arrow keys and hot keys change the values bound
 * to them. The Add calls build the list in display order, and the choice-entry calls work on the
 * item added last. RunMenu handles one frame: lay out the box, pick an item, act on it, assign a
 * hot key, draw. Input is shared through KeyState, where clearing an entry uses up the press so
 * that later readers do not see it.
 */
#include "ui/OptionMenu.h"

#include <algorithm>
#include <cstring>

#include "platform/Device.h"
#include "platform/window/MainWindow.h"
#include "platform/window/VirtualKeyCodes.h"
#include "shell/Globals.h"
#include "ui/PanelQuad.h"

namespace {

constexpr int kMaxMenuWidth = 70;
constexpr int kGridColumns = 70; // the box is centred within these
constexpr int kGridRows = 35;

// Slider fine and coarse units: the share of the range moved per unit of step.
constexpr float kFineUnit = 0.01f;
constexpr float kCoarseUnit = 0.1f;
constexpr float kDragPerPixel = 0.03f;
constexpr float kHotkeySliderRate = 0.1f; // range per second while the hot key is held

// Letters that never become hot keys: the camera's reset and W A S D flight
// stay free. Its other letters (C sinks, X slows) can be taken: a hot key
// then wins over the camera, which reads keys after ApplyHotkeys.
constexpr char kFlightLetters[] = "ADRSW";

std::string CutLabel(const char* text, std::size_t limit) {
    if (text == nullptr) {
        return std::string();
    }
    // strnlen stops at the limit, so no more than that many characters of the text are read.
    return std::string(text, strnlen(text, limit));
}

bool Held(int key) {
    // The range test keeps kNoHotKey (-1) and other out-of-range codes from indexing KeyState.
    return key >= 0 && key < 256 && KeyState[key] != 0;
}
void Release(int key) {
    if (key >= 0 && key < 256) {
        KeyState[key] = 0;
    }
}

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Position and bound value change together here. On a range of 10 to 30, position 0.25 writes 15.
void SetSliderPosition(MenuItem& item, float position) {
    item.position = Clamp01(position);
    if (item.boundFloat != nullptr) {
        *item.boundFloat = item.SliderValue();
    }
}

// Moves a Choice's selection by delta (wrapping) and writes the entry's value.
void StepChoice(MenuItem& item, int delta) {
    const int count = static_cast<int>(item.choices.size());
    if (count == 0) {
        return;
    }
    // The remainder keeps the sign of its left side, so count is added before the second one:
    // stepping back from entry 0 of 3 gives -1, then 2.
    item.selectedChoice = ((item.selectedChoice + delta) % count + count) % count;
    if (item.boundInt != nullptr) {
        *item.boundInt = item.choices[static_cast<std::size_t>(item.selectedChoice)].value;
    }
}

// A choice with entries is measured by its longest entry instead of its label, so the box keeps
// its width while the selection changes.
int TextWidth(const MenuItem& item) {
    std::size_t width = item.label.size();
    if (item.kind == MenuItemKind::Choice && !item.choices.empty()) {
        width = 0;
        for (const MenuChoice& choice : item.choices) {
            width = std::max(width, choice.text.size());
        }
    }
    return static_cast<int>(width);
}

int FieldWidth(const MenuItem& item) {
    switch (item.kind) {
    case MenuItemKind::Toggle:
        return 7;
    case MenuItemKind::Choice:
        return item.boundInt != nullptr ? 3 : 7;
    case MenuItemKind::Slider:
        return 11;
    }
    return 0;
}

} // namespace

// Scales client pixels to the 800 x 600 text screen, then divides by the 11 x 16 cell. In a 1600 x
// 1200 client area the cursor at (440, 320) becomes (220, 160), which is column 20, row 10. An
// empty client area gives -1 for both, a cell outside the box, and avoids dividing by zero.
GridCell CursorCell(const MenuCursor& cursor) {
    if (cursor.clientWidth <= 0 || cursor.clientHeight <= 0) {
        return {-1, -1};
    }
    // Truncation toward zero, as the conversion to int does.
    const float x =
        static_cast<float>(cursor.x) * (800.0f / static_cast<float>(cursor.clientWidth));
    const float y =
        static_cast<float>(cursor.y) * (600.0f / static_cast<float>(cursor.clientHeight));
    return {static_cast<int>(x / 11.0f), static_cast<int>(y / 16.0f)};
}

OptionMenu::OptionMenu() = default;
OptionMenu::~OptionMenu() = default;

// The font is borrowed, not owned, and must outlive its use by the menu. The old panel is dropped
// first, so no failure leaves a panel from an earlier device behind. True means that the new panel
// was built.
bool OptionMenu::AttachFont(BitmapFont* font) {
    panel_.reset();
    if (font == nullptr) {
        return false;
    }
    font_ = font;
    selected_ = 0;
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return false;
    }
    // A unit square; the world matrix stretches it over the box each frame.
    return BuildPanelQuad(*device, 0.0f, 1.0f, 1.0f, 0.0f, 0.5f, panel_);
}

void OptionMenu::AddToggle(const char* label, int hotKey, int* bound, int startValue) {
    if (bound != nullptr) {
        *bound = startValue;
    }
    MenuItem item;
    item.label = CutLabel(label, kMaxLabelLength);
    item.hotKey = hotKey;
    item.kind = MenuItemKind::Toggle;
    item.boundInt = bound;
    items_.push_back(std::move(item));
}

// Unlike the other two Add calls this leaves the bound value alone; it is first written when an
// entry is selected or stepped to.
void OptionMenu::AddChoice(const char* label, int hotKey, int* bound) {
    MenuItem item;
    item.label = CutLabel(label, kMaxChoiceLength);
    item.hotKey = hotKey;
    item.kind = MenuItemKind::Choice;
    item.boundInt = bound;
    items_.push_back(std::move(item));
}

void OptionMenu::AddChoiceEntry(const char* text, int value) {
    // Entries belong to the last item, so they must be added before the next item is.
    if (items_.empty() || items_.back().kind != MenuItemKind::Choice) {
        return;
    }
    items_.back().choices.push_back({CutLabel(text, kMaxChoiceLength), value});
}

void OptionMenu::SelectChoiceEntry(int index) {
    if (items_.empty() || items_.back().kind != MenuItemKind::Choice ||
        items_.back().choices.empty()) {
        return;
    }
    MenuItem& item = items_.back();
    // An index of 7 with 3 entries selects entry 2. The empty list was turned away above because
    // the upper bound would be -1, below the lower one.
    item.selectedChoice = std::clamp(index, 0, static_cast<int>(item.choices.size()) - 1);
    if (item.boundInt != nullptr) {
        *item.boundInt = item.choices[static_cast<std::size_t>(item.selectedChoice)].value;
    }
}

// The bound value takes startValue at once, and the position is worked out from it: 25 on a range
// of 20 to 40 gives 0.25.
void OptionMenu::AddSlider(const char* label, int hotKey, float* bound, float minimum,
                           float maximum, float startValue) {
    if (bound != nullptr) {
        *bound = startValue;
    }
    MenuItem item;
    item.label = CutLabel(label, kMaxLabelLength);
    item.hotKey = hotKey;
    item.kind = MenuItemKind::Slider;
    item.boundFloat = bound;
    item.minimum = minimum;
    item.maximum = maximum;
    // An empty range has one position; dividing by it would give NaN.
    item.position =
        maximum != minimum ? Clamp01((startValue - minimum) / (maximum - minimum)) : 0.0f;
    items_.push_back(std::move(item));
}

void OptionMenu::ApplyHotkeys(float frameTime) {
    for (MenuItem& item : items_) {
        if (item.hotKey == kNoHotKey || !Held(item.hotKey)) {
            continue;
        }
        switch (item.kind) {
        case MenuItemKind::Toggle:
            if (item.boundInt != nullptr) {
                *item.boundInt = *item.boundInt == 0 ? 1 : 0;
            }
            break;
        case MenuItemKind::Choice:
            StepChoice(item, 1);
            break;
        case MenuItemKind::Slider: {
            // A 0.02 s frame moves 0.002 of the range, so the full range takes ten seconds. Shift
            // reverses the direction here, while in the open menu it selects the fine unit.
            const float delta = kHotkeySliderRate * frameTime;
            SetSliderPosition(item,
                              Held(Vk::Shift) ? item.position - delta : item.position + delta);
            break;
        }
        }
    }
    // One press acts once for switches and lists; a slider moves while held.
    for (const MenuItem& item : items_) {
        // Releasing in a second pass lets items that share a hot key all react to the same press.
        if (item.hotKey != kNoHotKey && item.kind != MenuItemKind::Slider && Held(item.hotKey)) {
            Release(item.hotKey);
        }
    }
}

// The longest text and the widest field may come from different items, which keeps the fields in
// one column. Texts of 20 and fields of 11 give width 31 and left (70 - 31) / 2 + 1 = 20; five
// items give top 16.
MenuLayout OptionMenu::Layout() const {
    int longestText = 0;
    int widestField = 0;
    for (const MenuItem& item : items_) {
        longestText = std::max(longestText, TextWidth(item));
        widestField = std::max(widestField, FieldWidth(item));
    }
    MenuLayout layout;
    layout.longestText = longestText;
    layout.width = std::min(longestText + widestField, kMaxMenuWidth);
    layout.left = (kGridColumns - layout.width) / 2 + 1;
    layout.top = (kGridRows - static_cast<int>(items_.size())) / 2 + 1;
    return layout;
}

void OptionMenu::RunMenu(const FrameContext& frame, float step) {
    MenuCursor cursor;
    GetCursorClientPosition(cursor.x, cursor.y);
    GetClientSize(cursor.clientWidth, cursor.clientHeight);
    RunMenu(frame, step, cursor);
}

void OptionMenu::RunMenu(const FrameContext& frame, float step, const MenuCursor& cursor) {
    // The first frame has no earlier cursor position, so it counts as unmoved.
    if (!haveLastCursor_) {
        lastCursorX_ = cursor.x;
        lastCursorY_ = cursor.y;
        haveLastCursor_ = true;
    }
    const bool moved = cursor.x != lastCursorX_ || cursor.y != lastCursorY_;
    const GridCell cell = CursorCell(cursor);
    // The same layout serves the hit test and the drawing, so the box under the cursor is the box
    // on screen.
    const MenuLayout layout = Layout();
    const int selectedBefore = selected_;

    // The steps inside index items_ by selected_ and take remainders by the item count, so they
    // need at least one item.
    if (!items_.empty()) {
        SelectByCursorOrKeys(layout, cell, moved);
        bool click = false;
        if (selected_ != selectedBefore) {
            // The press that came with a change of item must not change it.
            Release(Vk::LButton);
            Release(Vk::Right);
            Release(Vk::Left);
        } else {
            click = Held(Vk::LButton);
        }
        ActOnSelected(step, click, moved, cursor.x - lastCursorX_);
        AssignHotKey();
    }

    Draw(frame, layout);

    // Stored last because the drag distance above is measured from the old position.
    lastCursorX_ = cursor.x;
    lastCursorY_ = cursor.y;
}

void OptionMenu::SelectByCursorOrKeys(const MenuLayout& layout, const GridCell& cell, bool moved) {
    const int count = static_cast<int>(items_.size());
    // The mouse selects only when it moves; otherwise a resting cursor would undo each arrow-key
    // choice. Moving outside the box keeps the selection.
    if (moved) {
        const int index = cell.row - layout.top;
        const int column = cell.column - layout.left;
        if (index >= 0 && index < count && column >= 0 && column < layout.width) {
            selected_ = index;
        }
        return;
    }
    if (Held(Vk::Down)) {
        selected_ = (selected_ + 1) % count;
        Release(Vk::Down);
    }
    if (Held(Vk::Up)) {
        selected_ = selected_ - 1 < 0 ? count - 1 : selected_ - 1;
        Release(Vk::Up);
    }
}

void OptionMenu::ActOnSelected(float step, bool click, bool moved, int cursorDx) {
    MenuItem& item = items_[static_cast<std::size_t>(selected_)];
    switch (item.kind) {
    case MenuItemKind::Toggle:
        if (click) {
            if (item.boundInt != nullptr) {
                *item.boundInt = *item.boundInt == 0 ? 1 : 0;
            }
            Release(Vk::LButton);
        }
        // Right and Left set a fixed state instead of flipping; with both held, Left is handled
        // last and wins.
        if (Held(Vk::Right)) {
            if (item.boundInt != nullptr) {
                *item.boundInt = 1;
            }
            Release(Vk::Right);
        }
        if (Held(Vk::Left)) {
            if (item.boundInt != nullptr) {
                *item.boundInt = 0;
            }
            Release(Vk::Left);
        }
        break;
    case MenuItemKind::Choice:
        if (!item.choices.empty()) {
            // A click and Right in the same frame make one step, not two.
            if (click || Held(Vk::Right)) {
                StepChoice(item, 1);
            }
            if (Held(Vk::Left)) {
                StepChoice(item, -1);
            }
        }
        // Released even when the list is empty, so the press is used up either way.
        Release(Vk::LButton);
        Release(Vk::Right);
        Release(Vk::Left);
        break;
    case MenuItemKind::Slider: {
        const float unit = Held(Vk::Shift) ? kFineUnit : kCoarseUnit;
        // Dragging 100 pixels moves 100 * 0.1 * 0.03 = 0.3 of the range, or 0.03 with Shift. The
        // button is not released, so the drag goes on while it is held.
        if (click && moved) {
            SetSliderPosition(item,
                              item.position + static_cast<float>(cursorDx) * unit * kDragPerPixel);
        }
        // Not released: holding an arrow keeps the slider moving.
        if (Held(Vk::Right)) {
            SetSliderPosition(item, item.position + unit * step);
        }
        if (Held(Vk::Left)) {
            SetSliderPosition(item, item.position - unit * step);
        }
        break;
    }
    }
}

// Gives the selected item the digit or letter being held. With several held, the last one checked
// wins. Releasing the key keeps a later ApplyHotkeys from acting on the press that assigned it.
// Other items are not searched for the same key, so two may share one.
void OptionMenu::AssignHotKey() {
    MenuItem& item = items_[static_cast<std::size_t>(selected_)];
    for (int key = '0'; key <= '9'; ++key) {
        if (Held(key)) {
            item.hotKey = key;
            Release(key);
        }
    }
    for (int key = 'A'; key <= 'Z'; ++key) {
        if (std::strchr(kFlightLetters, key) != nullptr) {
            continue;
        }
        if (Held(key)) {
            item.hotKey = key;
            Release(key);
        }
    }
    // Checked last, so Backspace wins over a key assigned in the same frame.
    if (Held(Vk::Back)) {
        item.hotKey = kNoHotKey;
        Release(Vk::Back);
    }
}
