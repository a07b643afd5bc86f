#pragma once

#include "Picture.h"

namespace datagen {

// The 256 x 256 font picture: 16 x 16 cells of 16 pixels, white anti-aliased
// glyphs on black. Cells 0-127: codes 32-159 in DejaVu Sans Mono; cells 128-222:
// codes 32-126 in DejaVu Sans Mono Bold; cells 114-122: the menu frame pieces.
// Empty picture (and a message on stderr) when a font cannot be read.
Picture MakeFontAtlas();

// Cell index of the frame pieces: top-left, top, top-right, left, (unused),
// right, bottom-left, bottom, bottom-right.
inline constexpr int kFrameFirstCell = 114;

} // namespace datagen
