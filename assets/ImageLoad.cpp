// Image::Load lives here rather than with the readers: it shows a message box,
// which belongs to the platform layer the image library sits below.

#include "assets/MessageTexts.h"
#include "assets/image/Image.h"
#include "platform/window/MessageBox.h"

bool Image::Load(const char* fileName) {
    if (TryLoad(fileName)) {
        return true;
    }
    ShowMessageBox(fileName != nullptr ? fileName : "", kMissingFileCaption);
    return false;
}
