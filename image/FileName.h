#pragma once

// The one file-name rule of every data file the program reads (pictures,
// textures, height maps, 3DS models, sounds): the path as given when it
// exists, otherwise each missing component matched among its directory's
// entries without regard to case, so "earthbump.jpg" finds "EarthBump.jpg".
// Relative names are taken inside the data directory (FileLocations.h).

#include <string>

// The path to open for `path`; the path itself when nothing matches.
std::string ResolveFileName(const char* name);
