#pragma once

// The scene's sounds rendered offline, for the video export: it is told
// which segment files start and stop, moment by moment, and renders the
// samples in between. It plays them as the live output does: a MIDI file
// through the same synthesizer set-up (MidiRenderer: soundfont search, gain,
// one song at a time, a fresh start at every Play); a WAV file decoded as the
// mixer decodes it, on a channel of its own, added on top of the music with
// 16-bit clamping. Every Play starts the sound from its beginning, once.
//
// A file is read at its first Play. One that cannot be played (unreadable,
// neither a well-formed MIDI file nor a WAV file, or MIDI without a usable
// soundfont) stays silent and is reported once through `report`.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MidiRenderer;

class OfflineSoundtrack {
  public:
    using Report = std::function<void(const std::string& message)>;

    explicit OfflineSoundtrack(Report report);
    virtual ~OfflineSoundtrack();
    OfflineSoundtrack(const OfflineSoundtrack&) = delete;
    OfflineSoundtrack& operator=(const OfflineSoundtrack&) = delete;

    // kAudioOutputFrequency frames per second, kAudioOutputChannels samples
    // per frame (AudioOutput.h).
    static int Frequency();
    static int Channels();

    void Play(const std::string& fileName);
    void Stop(const std::string& fileName);
    // Writes the next `frames` frames (interleaved) into `out`.
    void Render(std::int16_t* out, int frames);

  private:
    struct Sound {
        bool midi = false;
        bool usable = false;
        std::vector<std::uint8_t> song; // MIDI: the whole file
        std::vector<std::int16_t> wave; // WAV: decoded samples
        std::size_t position = 0;       // WAV: next sample
        bool playing = false;           // WAV
    };

    Sound& Find(const std::string& fileName);
    void LoadSound(const std::string& fileName, Sound& sound);
    MidiRenderer* Synth();

    Report report_;
    std::map<std::string, Sound> sounds_;
    std::unique_ptr<MidiRenderer> synth_;
    bool synthTried_ = false;
};
