// Drawing of the open option menu: a half-transparent panel, the items and a
// border made of the font's frame pieces.

#include "math/Matrix.h"
#include "platform/Device.h"
#include "platform/RenderPresets.h"
#include "shell/Globals.h"
#include "ui/BitmapFont.h"
#include "ui/FormatSignificant.h"
#include "ui/OptionMenu.h"
#include "ui/PanelQuad.h"

namespace {

// Frame pieces: codes of glyph bank 1.
constexpr char kCornerTopLeft = 18;
constexpr char kEdgeTop = 19;
constexpr char kCornerTopRight = 20;
constexpr char kEdgeLeft = 21;
constexpr char kEdgeRight = 23;
constexpr char kCornerBottomLeft = 24;
constexpr char kEdgeBottom = 25;
constexpr char kCornerBottomRight = 26;
constexpr int kFrameBank = 1;

// Enough for the widest border line (70 columns, two corners) and a number.
constexpr int kLineBuffer = 80;

// The slot always holds one character: a negative hot key shows as '-', and any other value is
// cast straight to its character, so 90 prints as Z. The array also carries the terminator that
// the text calls need.
void HotKeyText(int hotKey, char (&text)[2]) {
    text[0] = hotKey < 0 ? '-' : static_cast<char>(hotKey);
    text[1] = '\0';
}

// Writes one corner, width middle pieces, the other corner and the terminator. The loop stops at
// index 78, which leaves the last two places for the right corner and the terminator however large
// width is. A width of 70 uses 73 of the 80 bytes.
void BorderLine(char (&line)[kLineBuffer], int width, char left, char middle, char right) {
    int n = 0;
    line[n++] = left;
    for (int i = 0; i < width && n < kLineBuffer - 2; ++i) {
        line[n++] = middle;
    }
    line[n++] = right;
    line[n] = '\0';
}

} // namespace

// Everything is drawn between Begin2D and End2D, back to front: panel, then items, then border.
// Without a font nothing is drawn, not even the panel.
void OptionMenu::Draw(const FrameContext& frame, const MenuLayout& layout) {
    if (font_ == nullptr) {
        return;
    }
    Device& d = frame.device;
    const int count = static_cast<int>(items_.size());

    font_->Begin2D(frame);
    // The panel carries its colour in its vertices, so lighting is off while it is drawn.
    SetState(d, RenderState::Lighting, false);
    if (panel_ != nullptr) {
        Matrix4 world = Matrix4::MakeIdentity();
        // The shared quad is a unit square, so the scale gives its size and the translation its
        // lower left corner. Y grows upwards while rows count downwards, hence the subtraction.
        // With top 10 and 11 items the height is 198 and the bottom is 589 - 336 = 253, so the
        // upper edge is 451. That edge equals 611 - 16 * top and does not move when items are
        // added.
        world(0, 0) = static_cast<float>(11 * layout.width + 16);
        world(1, 1) = static_cast<float>(16 * count + 22);
        world(3, 0) = static_cast<float>(11 * layout.left - 5);
        world(3, 1) = static_cast<float>(589 - 16 * (layout.top + count));
        d.SetTransform(TransformState::World, world);
        Apply(d, 0, preset::kDiffuseOnly);
        Apply(d, preset::kTranslucentFactors);
        d.SetStreamSource(0, panel_.get(), sizeof(ColoredVertex));
        d.SetVertexShader(Fvf::ColoredVertex);
        d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    }
    // These calls stand outside the panel branch because lighting was switched off before it.
    // Without them the glyphs would be drawn with the panel's untextured, unlit states.
    Apply(d, preset::kTextFactors);
    Apply(d, 0, preset::kModulateTextureByDiffuse);
    SetState(d, RenderState::Lighting, true);

    for (int i = 0; i < count; ++i) {
        const bool highlighted = i == selected_;
        if (highlighted) {
            font_->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
        }
        DrawItem(items_[static_cast<std::size_t>(i)], layout.top + i, layout);
        // Back to white after each item, so red stays on the selected row and the border is drawn
        // white.
        font_->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    DrawBorder(layout);
    font_->End2D();
}

void OptionMenu::DrawItem(const MenuItem& item, int row, const MenuLayout& layout) {
    const int left = layout.left;
    // Each value field starts at this common column, so the colons line up whatever the label
    // length.
    const int fields = layout.left + layout.longestText;
    char hotKey[2];
    HotKeyText(item.hotKey, hotKey);
    switch (item.kind) {
    case MenuItemKind::Toggle:
        // A toggle with no bound value gets only this marker in the value column; returning here
        // keeps the null pointer from being read below.
        if (item.boundInt == nullptr) {
            font_->DrawGridText(fields, row, ": !!! !", 0);
            return;
        }
        font_->DrawGridText(left, row, item.label.c_str(), 0);
        font_->DrawGridText(fields, row, *item.boundInt != 0 ? ": ON" : ": OFF", 0);
        // ": OFF" fills five columns, so an offset of 6 leaves one blank before the hot key.
        font_->DrawGridText(fields + 6, row, hotKey, 0);
        return;
    case MenuItemKind::Choice: {
        // The selected entry's text takes the place of the label, which appears only while the
        // list is empty. Once there are entries, selectedChoice must be a valid index, as it is
        // not checked here.
        const char* shown =
            item.choices.empty()
                ? item.label.c_str()
                : item.choices[static_cast<std::size_t>(item.selectedChoice)].text.c_str();
        font_->DrawGridText(left, row, shown, 0);
        font_->DrawGridText(fields, row, ":", 0);
        font_->DrawGridText(fields + 2, row, hotKey, 0);
        if (item.boundInt == nullptr) {
            font_->DrawGridText(fields + 4, row, "!!!", 0);
        }
        return;
    }
    case MenuItemKind::Slider: {
        char value[kLineBuffer];
        // The number is printed to four significant digits from column 2 of the field; the hot key
        // at column 10 leaves it eight columns.
        FormatSignificant(item.SliderValue(), 4, value);
        font_->DrawGridText(left, row, item.label.c_str(), 0);
        font_->DrawGridText(fields + 10, row, hotKey, 0);
        font_->DrawGridText(fields, row, ":", 0);
        font_->DrawGridText(fields + 2, row, value, 0);
        return;
    }
    }
}

// The frame lies one cell outside the items on each side. With left 10 and width 50, the
// horizontal lines are 52 characters long and run from column 9 to column 60, where the right edge
// pieces also go. With no items the two lines sit on adjacent rows and the side loop does not run.
void OptionMenu::DrawBorder(const MenuLayout& layout) {
    const int count = static_cast<int>(items_.size());
    const int top = layout.top - 1;
    const int bottom = layout.top + count;
    char line[kLineBuffer];
    BorderLine(line, layout.width, kCornerTopLeft, kEdgeTop, kCornerTopRight);
    font_->DrawGridText(layout.left - 1, top, line, kFrameBank);
    BorderLine(line, layout.width, kCornerBottomLeft, kEdgeBottom, kCornerBottomRight);
    font_->DrawGridText(layout.left - 1, bottom, line, kFrameBank);
    const char leftEdge[2] = {kEdgeLeft, '\0'};
    const char rightEdge[2] = {kEdgeRight, '\0'};
    for (int row = layout.top; row < bottom; ++row) {
        font_->DrawGridText(layout.left - 1, row, leftEdge, kFrameBank);
        font_->DrawGridText(layout.left + layout.width, row, rightEdge, kFrameBank);
    }
}
