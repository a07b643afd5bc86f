#pragma once

// orvanta --benchmark: the real program in its real window on the machine's
// own driver plays the whole demo from the start (for each code path with
// --all-paths, for OpenGL and then Vulkan with --all-apis), measures every
// frame and ends by itself. It appends the benchmark log line, prints the JSON
// summary on stdout and writes a results folder; a run the user cut short or
// steered (Esc, F4, P, O, N, M, the menu) writes none.

#include "shell/ProgramOptions.h"

class ProgramHost;

// Runs the program's main loop on `program` wrapped in a host that measures
// its frames. Returns the process exit code: 0 with every results folder
// written, 1 otherwise (the reason on stderr).
int RunProgramBenchmark(const ProgramOptions& options, ProgramHost& program);
