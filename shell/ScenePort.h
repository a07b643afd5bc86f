#pragma once

// The display builds the scene right after the device, and the main loop
// draws its frames, but the scene lives in a layer above the shell. The
// program installs these hooks (app); tests install their own.

struct SceneHooks {
    bool (*create)() = nullptr;  // false when the scene could not be allocated
    void (*destroy)() = nullptr; // harmless without a scene
    bool (*exists)() = nullptr;
    void (*renderFrame)() = nullptr; // one frame of the live scene
    // The display is gone and the process ends without destructors: keep what
    // the user keeps (the benchmark line) and touch no device.
    void (*saveOnDisplayLoss)() = nullptr;
    // Work the next scene can start before the display has a window or a
    // device (reading its pictures); create takes it over, destroy ends it
    // when no scene did.
    void (*prepare)() = nullptr;
};

void InstallSceneHooks(const SceneHooks& hooks);

// Each is harmless when no hooks are installed (nothing is built then).
void PrepareScene();
bool CreateScene();
void DestroyScene();
bool SceneExists();
void RenderSceneFrame();
void SaveSceneOnDisplayLoss();
