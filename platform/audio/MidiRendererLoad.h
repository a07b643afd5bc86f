#pragma once

// Loads a MidiRenderer (soundfont and presets) on a worker thread, so that
// the caller goes on with other work meanwhile. The owner takes the result
// with Take, which waits for the thread; the destructor waits for it too,
// so the thread never outlives its owner.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/MidiPresets.h"
#include "platform/audio/MidiRenderer.h"

class MidiRendererLoad {
  public:
    // Starts loading at once, from the folders of SoundFontFolders() as they
    // are now.
    MidiRendererLoad(int frequency, std::vector<MidiPreset> presets);
    ~MidiRendererLoad();
    MidiRendererLoad(const MidiRendererLoad&) = delete;
    MidiRendererLoad& operator=(const MidiRendererLoad&) = delete;

    // Waits for the load and hands over its renderer: null when no soundfont
    // loaded, and on every call after the first.
    std::unique_ptr<MidiRenderer> Take();

  private:
    std::unique_ptr<MidiRenderer> result_; // written by the worker until joined
    std::thread worker_;
};
