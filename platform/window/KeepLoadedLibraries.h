#pragma once

// Keeps every shared library loaded so far in memory until the process ends.
//
// Destroying the last OpenGL window unloads the GL driver. The program
// rebuilds its window and device on every full-screen switch, and reloading
// the driver each time costs time and whatever the driver keeps per load.
// Keeping it also leaves the driver's own end-of-process leftovers under its
// name, where the leak checker can tell them from ours.
void KeepLoadedLibraries();
