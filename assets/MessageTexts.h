#pragma once

// Caption of the box that names a picture or texture file that could not be
// read ("Nenájdený súbor", "file not found"), in UTF-8.
inline constexpr const char kMissingFileCaption[] = "Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA"
                                                    "bor";
