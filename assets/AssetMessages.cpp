/*
 * Turns failed picture loads and 3DS read results into message boxes and hands success or failure
 * back as a bool. Texts that take a name go through ShowModelError, which formats them; the
 * version warning is shown as it stands.
 */
#include "assets/AssetMessages.h"

#include <cstdio>

#include "assets/MessageTexts.h"
#include "image/Image.h"
#include "platform/window/MessageBox.h"
#include "shell/Globals.h"

namespace {
void ShowModelError(const char* format, const char* name) {
    // A longer text is cut to 1023 characters and the terminator, so a long path cannot overrun
    // the buffer.
    char text[1024];
    std::snprintf(text, sizeof text, format, name);
    ShowMessageBox(text, "Error");
}
} // namespace

void ShowMissingFile(const char* fileName) {
    ShowMessageBox(fileName != nullptr ? fileName : "", kMissingFileCaption);
}

bool LoadImage(Image& image, const char* fileName) {
    if (image.TryLoad(fileName)) {
        return true;
    }
    ShowMissingFile(fileName);
    return false;
}

bool ReportModelRead(const ModelReadResult& result, const char* name) {
    // The name is formatted with %s, for which a null pointer is undefined behaviour.
    if (name == nullptr) {
        name = "";
    }
    // Independent of the status: a newer file that is also damaged gets two boxes.
    if (result.newerVersion) {
        ShowMessageBox(kModelNewerVersionText, "Warning");
    }
    switch (result.status) {
    case ModelReadStatus::Ok:
        return true;
    case ModelReadStatus::NotFound:
        ShowModelError(kModelNotFoundText, name);
        break;
    case ModelReadStatus::Unreadable:
        ShowModelError(kModelUnreadableText, name);
        break;
    case ModelReadStatus::NotA3ds:
        ShowModelError(kModelNotA3dsText, name);
        break;
    case ModelReadStatus::Damaged:
        ShowModelError(kModelDamagedText, name);
        break;
    case ModelReadStatus::OutOfMemory:
        break;
    }
    return false;
}
