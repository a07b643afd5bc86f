#include "shell/Session.h"

#include "platform/audio/AudioOutput.h"
#include "shell/Display.h"
#include "shell/ScenePort.h"

void Session::End() {
    DestroyScene();
    DestroyDisplay();
    CloseAudioOutput();
}
