#pragma once

#include "Picture.h"

namespace datagen {

// The program's icon: the planet of an equirectangular colour map seen as a
// globe from a little above its equator, lit from the upper left, on a
// transparent square of `size` pixels (RGBA, edges anti-aliased).
Picture MakeGlobeIcon(const Picture& equirectangular, int size);

} // namespace datagen
