/*
 * Keeps SDL from replacing main; SDL_SetMainReady then has to precede SDL's initialisation.
 */
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "shell/MainLoop.h"
#include "shell/ScenePort.h"
#include "shell/app/SceneHost.h"

int main() {
    SDL_SetMainReady();
    InstallSceneHooks(ProgramSceneHooks());
    const int exitCode = RunOrvanta();
    SDL_Quit();
    return exitCode;
}
