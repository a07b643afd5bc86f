/*
 * Picks a picture format from the file name alone, without opening the file; a null name, no dot
 * or an unknown extension gives None.
 */
#include "image/PictureKind.h"

#include <cstring>

PictureKind PictureKindOf(const char* fileName) {
    if (fileName == nullptr) {
        return PictureKind::None;
    }
    const char* dot = std::strrchr(fileName, '.');
    if (dot == nullptr) {
        return PictureKind::None;
    }
    // The fifth byte stays zero and ends the text: "photo.jpegx" compares as "jpeg", so it is
    // Jpeg.
    char extension[5] = {};
    for (int i = 0; i < 4 && dot[1 + i] != '\0'; ++i) {
        char c = dot[1 + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        extension[i] = c;
    }
    if (std::strcmp(extension, "bmp") == 0) {
        return PictureKind::Bmp;
    }
    if (std::strcmp(extension, "jpg") == 0 || std::strcmp(extension, "jpeg") == 0) {
        return PictureKind::Jpeg;
    }
    if (std::strcmp(extension, "tga") == 0) {
        return PictureKind::Tga;
    }
    return PictureKind::None;
}
