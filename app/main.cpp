#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "app/ProgramBenchmark.h"
#include "app/SceneHost.h"
#include "files/DataDirectorySearch.h"
#include "platform/SdlDriverOrder.h"
#include "platform/ThreadCensus.h"
#include "shell/GraphicsApi.h"
#include "shell/MainLoop.h"
#include "shell/ProgramOptions.h"

int main(int argc, char** argv) {
    SDL_SetMainReady();
    ProgramOptions options;
    if (const std::optional<int> exitCode = ParseProgramOptions(argc, argv, options)) {
        return *exitCode;
    }
    if (options.listGpus) {
        ChooseVideoDrivers(); // the OpenGL renderer of the window the program would open
        const int exitCode = PrintGpuList();
        SDL_Quit();
        return exitCode;
    }
    if (!ReportGraphicsApiAvailable("orvanta", options.api, options.gpu, options.allApis,
                                    options.gpuChosen)) {
        return 1;
    }
    UseFoundDataDirectory();
    ApplyProgramOptions(options);
    ChooseVideoDrivers();
    ProgramHost host;
    const int exitCode = options.benchmark ? RunProgramBenchmark(options, host)
                                           : RunOrvanta(host, options.startup,
                                                        ChosenDevice(options, options.codePath));
    SDL_Quit();
    // Every thread of ours and of the libraries has ended by now: nothing
    // may be left running when the exit handlers (the leak checker's among
    // them) go through the process.
    ReportThreadsAtExitIfAsked();
    return exitCode;
}
