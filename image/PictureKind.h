#pragma once

// Which reader a file name asks for: the text after the last '.', at most four
// characters, compared without regard to ASCII case ("JPG", "jpeg", "Tga").
// An extension longer than four characters counts by its first four.

enum class PictureKind { None, Bmp, Jpeg, Tga };

PictureKind PictureKindOf(const char* fileName);
