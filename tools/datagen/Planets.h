#pragma once

#include "Picture.h"

namespace datagen {

// A colour map and the grey height map aligned with it.
struct ColourAndHeight {
    Picture colour;
    Picture height;
};

// Equirectangular planet maps (row 0 = north pole, u = 0 at the -Z seam).
Picture MakeMercury();       // cratered grey-brown; brightness follows height
Picture MakeVenus();         // pale yellow cloud swirls
ColourAndHeight MakeEarth(); // oceans, shelves, biomes, ice, light clouds
ColourAndHeight MakeMars();  // rust, dark albedo features, craters, polar caps
Picture MakeJupiter();       // turbulent belts and zones, great red oval
Picture MakeSaturn();        // soft golden bands
Picture MakeUranus();        // pale cyan
Picture MakeNeptune();       // deep blue with a dark spot
Picture MakePluto();         // mottled beige, bright and dark regions
Picture MakeMoon();          // dark maria, cratered highlands, rays

} // namespace datagen
