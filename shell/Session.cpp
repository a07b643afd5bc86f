/*
 * Ends scene, display and audio in that order; the destructor repeats it after an explicit End.
 */
#include "shell/Session.h"

#include "platform/audio/AudioOutput.h"
#include "shell/Display.h"

void Session::End() {
    host_.Destroy();
    DestroyDisplay();
    CloseAudioOutput();
}
