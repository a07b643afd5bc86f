#pragma once

// The texts of the boxes the assets layer shows when a file cannot be used.

// Caption of the box that names a picture or texture file that could not be
// read ("Nenájdený súbor", "file not found"), in UTF-8.
inline constexpr const char kMissingFileCaption[] = "Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA"
                                                    "bor";

// 3DS files: each text takes the file's path for %s.
inline constexpr const char kModelNotFoundText[] = "Unable to find the file: %s!";
inline constexpr const char kModelUnreadableText[] = "Unable to read the file: %s!";
inline constexpr const char kModelNotA3dsText[] = "Unable to load PRIMARY chunk from file: %s!";
inline constexpr const char kModelDamagedText[] = "The file %s is damaged and cannot be loaded!";
inline constexpr const char kModelNewerVersionText[] =
    "This 3DS file is over version 3 so it may load incorrectly";
