/*
 * Holds the bytes of one song and forwards its calls to the output's synthesizer, with the
 * object's own address as the owner. A successful Load records the output's generation, and Synth
 * compares it on each call, so a song loaded for an earlier output does nothing.
 */
#include "platform/audio/MidiSong.h"

#include "platform/audio/AudioOutput.h"
#include "platform/audio/MidiSynth.h"
#include "platform/audio/SoundFileCheck.h"

MidiSong::~MidiSong() {
    Stop();
}

bool MidiSong::Load(const std::uint8_t* data, std::size_t size) {
    // Comes before generation_ is cleared, since Stop reaches the synthesizer only through it.
    Stop();
    bytes_.clear();
    generation_ = 0;
    if (!AudioOutputIsOpen() || AudioOutputMidiSynth() == nullptr ||
        !IsWellFormedMidiFile(data, size)) {
        return false;
    }
    bytes_.assign(data, data + size);
    generation_ = AudioOutputGeneration();
    AudioOutputMidiSynth()->PrepareSong(data, size);
    return true;
}

// Generation 0 marks a song with nothing loaded.
MidiSynth* MidiSong::Synth() const {
    if (generation_ == 0 || generation_ != AudioOutputGeneration()) {
        return nullptr;
    }
    return AudioOutputMidiSynth();
}

void MidiSong::Play() {
    if (MidiSynth* synth = Synth()) {
        synth->Play(this, bytes_.data(), bytes_.size());
    }
}

void MidiSong::Stop() {
    if (MidiSynth* synth = Synth()) {
        synth->Stop(this);
    }
}

bool MidiSong::IsPlaying() const {
    MidiSynth* synth = Synth();
    return synth != nullptr && synth->IsPlaying(this);
}
