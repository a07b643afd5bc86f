/*
 * Runs the soundfont search and load inside a worker's lambda; the renderer passes through
 * result_, which is read only after a join.
 */
#include "platform/audio/MidiRendererLoad.h"

#include "platform/ThreadCensus.h"
#include "platform/audio/SoundFontSearch.h"

// result_ is declared before worker_, so it already exists when the thread starts and writes to
// it.
MidiRendererLoad::MidiRendererLoad(int frequency, std::vector<MidiPreset> presets)
    : worker_([this, frequency, presets = std::move(presets), folders = SoundFontFolders()] {
          result_ = LoadMidiRenderer(frequency, presets, folders);
      }) {
    NameThread(worker_, "orvanta-sfont");
}

MidiRendererLoad::~MidiRendererLoad() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

std::unique_ptr<MidiRenderer> MidiRendererLoad::Take() {
    if (worker_.joinable()) {
        worker_.join();
    }
    return std::move(result_);
}
