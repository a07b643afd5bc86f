// "Ventus": calm, spacious music for the tour of the planets (pads, harp
// arpeggios, fretless bass, a flute and horn melody), a tense build over a
// pedal D while the asteroid approaches (108-126 s), then a quiet D major close.
// D minor, 80 beats per minute, 4/4: one bar lasts 3 s; 45 bars.
#include "Music.h"

#include "MidiWriter.h"
#include "Rng.h"

#include <cmath>
#include <vector>

namespace datagen {

namespace {

constexpr int kTicksPerBeat = 480;
constexpr int kBars = 45;
constexpr int kTensionBar = 36; // 108 s
constexpr int kEndingBar = 42;  // 126 s

std::uint32_t At(double bar, double beat = 0) {
    return std::uint32_t(std::lround((bar * 4 + beat) * kTicksPerBeat));
}
std::uint32_t Beats(double beats) {
    return std::uint32_t(std::lround(beats * kTicksPerBeat));
}

// A chord: the pad's voicing (mid register) and the bass root (low register).
struct Chord {
    std::vector<int> voicing;
    int root;
};

const Chord kDm9{{53, 57, 60, 64}, 38};     // F A C E over D
const Chord kBbMaj7{{53, 57, 58, 62}, 34};  // F A Bb D over Bb
const Chord kGm9{{58, 62, 65, 69}, 43};     // Bb D F A over G
const Chord kA7sus{{55, 57, 62, 64}, 45};   // G A D E over A
const Chord kA7{{55, 57, 61, 64}, 45};      // G A C# E over A
const Chord kFMaj9{{53, 57, 60, 64}, 41};   // F A C E over F
const Chord kCOverE{{55, 60, 64, 67}, 40};  // G C E G over E
const Chord kBbMaj9{{53, 57, 60, 62}, 34};  // F A C D over Bb
const Chord kBbOverD{{53, 58, 62, 65}, 38}; // tension chords over a D pedal
const Chord kCOverD{{55, 60, 64, 67}, 38};
const Chord kEbOverD{{55, 58, 63, 67}, 38};
const Chord kEdimOverD{{55, 58, 64, 67}, 38};
const Chord kFOverD{{57, 60, 65, 69}, 38};
const Chord kA7b9{{55, 58, 61, 64}, 37};  // G Bb C# E over C#
const Chord kDMaj9{{54, 57, 61, 64}, 38}; // F# A C# E over D

// The chord of each bar.
std::vector<const Chord*> Progression() {
    std::vector<const Chord*> bars;
    auto add = [&](std::initializer_list<const Chord*> chords) {
        bars.insert(bars.end(), chords.begin(), chords.end());
    };
    const auto A = {&kDm9, &kBbMaj7, &kGm9, &kA7sus};
    const auto B = {&kFMaj9, &kCOverE, &kDm9, &kBbMaj9};
    add({&kDm9, &kDm9, &kBbMaj7, &kBbMaj7}); // 0-3 intro
    add(A);                                  // 4-7
    add(A);                                  // 8-11
    add(A);                                  // 12-15 theme
    add(B);                                  // 16-19
    add(A);                                  // 20-23 theme on horn
    add(B);                                  // 24-27
    add(B);                                  // 28-31 bridge
    add({&kDm9, &kBbMaj7, &kGm9, &kA7});     // 32-35 theme, full, into the build
    add({&kBbOverD, &kCOverD, &kEbOverD, &kEdimOverD, &kFOverD, &kA7b9}); // 36-41
    add({&kDMaj9, &kDMaj9, &kDMaj9});                                     // 42-44 close
    return bars;
}

struct Note {
    double beat, length;
    int key;
};

// The theme in two four-bar phrases (beats from the phrase start).
const std::vector<Note> kPhraseA = {
    {0, 2, 69},     {2, 1, 74}, {3, 1, 76},  {4, 3, 77},  {7, 0.5, 76},
    {7.5, 0.5, 74}, {8, 2, 74}, {10, 1, 72}, {11, 1, 70}, {12, 3.5, 69},
};
const std::vector<Note> kPhraseB = {
    {0, 1, 72},   {1, 1, 77},     {2, 2, 81},  {4, 3, 79},  {7, 1, 76},
    {8, 1.5, 77}, {9.5, 0.5, 76}, {10, 1, 74}, {11, 1, 72}, {12, 3.5, 74},
};
const std::vector<Note> kBridge = {
    {0, 1.5, 76}, {1.5, 0.5, 77}, {2, 1, 79},  {3, 1, 81},  {4, 2, 79},  {6, 1, 76},  {7, 1, 72},
    {8, 1, 74},   {9, 1, 76},     {10, 1, 77}, {11, 1, 81}, {12, 2, 84}, {14, 1, 81}, {15, 1, 77},
};
// The theme's opening turned to D major for the close.
const std::vector<Note> kClose = {
    {0, 2, 69}, {2, 1, 74}, {3, 1, 76}, {4, 3, 78}, {7, 0.5, 76}, {7.5, 0.5, 74}, {8, 6, 74},
};
// The horn's rising line over the pedal.
const std::vector<Note> kRise = {
    {0, 4, 65},  {4, 4, 67},  {8, 4, 70},  {12, 2, 67},
    {14, 2, 70}, {16, 2, 72}, {18, 2, 77}, {20, 4, 76},
};

enum Channel {
    kPad = 0,
    kStrings,
    kHarp,
    kBass,
    kFlute,
    kHorn,
    kCelesta,
    kChoir,
    kTimpani,
    kDrums = 9,
    kTremolo,
    kBrass,
    kSwell
};

struct Instrument {
    Channel channel;
    const char* name;
    int program, volume, pan, reverb, chorus;
};

const Instrument kInstruments[] = {
    {kPad, "Warm pad", 89, 78, 64, 100, 40},
    {kStrings, "Slow strings", 49, 72, 44, 100, 20},
    {kHarp, "Harp", 46, 84, 88, 90, 10},
    {kBass, "Fretless bass", 35, 92, 64, 60, 0},
    {kFlute, "Flute", 73, 96, 72, 95, 0},
    {kHorn, "French horn", 60, 88, 52, 95, 0},
    {kCelesta, "Celesta", 8, 66, 100, 110, 10},
    {kChoir, "Choir", 52, 70, 60, 110, 30},
    {kTimpani, "Timpani", 47, 100, 64, 80, 0},
    {kDrums, "Percussion", 0, 84, 64, 80, 0},
    {kTremolo, "Tremolo strings", 44, 80, 36, 90, 0},
    {kBrass, "Brass", 61, 78, 76, 90, 0},
    {kSwell, "Reverse cymbal", 119, 70, 64, 60, 0},
};

class Score {
  public:
    Score() : rng_(0x56454E54) {
        tracks_.emplace_back("Ventus");
        tracks_[0].Tempo(0, 80.0);
        tracks_[0].TimeSignature(0, 4, 2);
        for (const Instrument& ins : kInstruments) {
            MidiTrack t(ins.name);
            if (ins.channel != kDrums) {
                t.Program(0, ins.channel, ins.program);
            }
            t.Control(0, ins.channel, 7, ins.volume);
            t.Control(0, ins.channel, 10, ins.pan);
            t.Control(0, ins.channel, 91, ins.reverb);
            t.Control(0, ins.channel, 93, ins.chorus);
            t.Control(0, ins.channel, 11, 100);
            tracks_.push_back(std::move(t));
        }
    }

    MidiTrack& Track(Channel c) {
        for (size_t i = 0; i < std::size(kInstruments); ++i) {
            if (kInstruments[i].channel == c) {
                return tracks_[i + 1];
            }
        }
        return tracks_[0];
    }

    // A note with a little deterministic variation in loudness.
    void Play(Channel c, std::uint32_t tick, std::uint32_t length, int key, int velocity) {
        int v = velocity + int(rng_.Below(9)) - 4;
        Track(c).Note(tick, length, c, key, v);
    }

    // The notes of a phrase that start within [fromBeat, toBeat), placed as if
    // the whole phrase started at `bar`.
    void Phrase(Channel c, const std::vector<Note>& notes, int bar, int transpose, int velocity,
                double fromBeat = 0, double toBeat = 1e9) {
        for (const Note& n : notes) {
            if (n.beat < fromBeat || n.beat >= toBeat) {
                continue;
            }
            Play(c, At(bar, n.beat), Beats(n.length * 0.95), n.key + transpose, velocity);
        }
    }

    // Expression (CC 11) moving linearly from one value to another.
    void Ramp(Channel c, double fromBar, double toBar, int from, int to) {
        const int steps = int((toBar - fromBar) * 8);
        for (int i = 0; i <= steps; ++i) {
            double t = steps == 0 ? 1.0 : double(i) / steps;
            Track(c).Control(At(fromBar + (toBar - fromBar) * t), c, 11,
                             int(std::lround(from + (to - from) * t)));
        }
    }

    Rng& Random() { return rng_; }
    const std::vector<MidiTrack>& Tracks() const { return tracks_; }

  private:
    std::vector<MidiTrack> tracks_;
    Rng rng_;
};

void WritePadsAndBass(Score& s, const std::vector<const Chord*>& chords) {
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = *chords[size_t(bar)];
        bool last = bar == kBars - 1;
        std::uint32_t length = last ? Beats(7.0) : Beats(3.95);
        int padVelocity = bar < kTensionBar ? 58 : (bar < kEndingBar ? 66 : 52);
        for (int key : c.voicing) {
            s.Play(kPad, At(bar), length, key, padVelocity);
        }
        if (bar >= 8 && bar < kTensionBar) {
            // Strings: the voicing an octave up over the root, on from bar 8.
            for (int key : c.voicing) {
                s.Play(kStrings, At(bar), Beats(3.95), key + 12, 50 + (bar >= 20 ? 8 : 0));
            }
            s.Play(kStrings, At(bar), Beats(3.95), c.root + 12, 52);
        }
        if (bar >= kEndingBar) {
            for (int key : c.voicing) {
                s.Play(kStrings, At(bar), length, key + 12, 46);
            }
        }
        // Bass: the root held, a passing fifth or octave on beat four.
        if (bar >= 2 && bar < kTensionBar) {
            s.Play(kBass, At(bar), Beats(2.9), c.root, 78);
            int passing = (bar % 2 == 0) ? c.root + 7 : c.root + 12;
            s.Play(kBass, At(bar, 3), Beats(0.9), passing, 66);
        } else if (bar >= kEndingBar) {
            s.Play(kBass, At(bar), last ? Beats(7.0) : Beats(3.9), c.root, 70);
        } else if (bar < 2) {
            s.Play(kBass, At(bar), Beats(3.9), c.root, 64);
        }
    }
    // Pad swells in and the end fades out.
    s.Ramp(kPad, 0, 2, 40, 100);
    s.Ramp(kPad, kEndingBar + 1, kBars + 1, 100, 30);
    s.Ramp(kStrings, 8, 9, 50, 100);
    s.Ramp(kStrings, kEndingBar + 1, kBars + 1, 100, 30);
}

void WriteArpeggios(Score& s, const std::vector<const Chord*>& chords) {
    // Up and down through the chord over two octaves.
    static const int kPattern[] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 2, 3};
    for (int bar = 4; bar < kBars; ++bar) {
        if (bar >= kTensionBar && bar < kEndingBar) {
            continue; // the harp rests during the build
        }
        const Chord& c = *chords[size_t(bar)];
        std::vector<int> tones;
        tones.push_back(c.root + 12 + (c.root + 12 < 48 ? 12 : 0));
        for (int k : c.voicing) {
            tones.push_back(k);
        }
        for (int k : c.voicing) {
            tones.push_back(k + 12);
        }
        bool sixteenths = bar >= 28 && bar < kTensionBar;
        int perBar = sixteenths ? 16 : 8;
        double step = 4.0 / perBar;
        for (int i = 0; i < perBar; ++i) {
            int key = tones[size_t(kPattern[i % 16] % int(tones.size()))];
            int velocity = (i % (perBar / 2) == 0 ? 62 : 50) + (sixteenths ? 4 : 0);
            if (bar >= kEndingBar) {
                velocity -= 10 + 4 * (bar - kEndingBar);
            }
            s.Play(kHarp, At(bar, i * step), Beats(step * 1.8), key, velocity);
        }
    }
}

void WriteMelody(Score& s) {
    s.Phrase(kFlute, kPhraseA, 12, 0, 78);
    s.Phrase(kFlute, kPhraseB, 16, 0, 80);
    s.Phrase(kHorn, kPhraseA, 20, -12, 74);
    s.Phrase(kHorn, kPhraseB, 24, -12, 76);
    s.Phrase(kFlute, kBridge, 28, 0, 74);
    s.Phrase(kHorn, kPhraseB, 30, -12, 64, 0, 8); // horn answers under the flute
    s.Phrase(kFlute, kPhraseA, 32, 12, 80);
    s.Phrase(kHorn, kPhraseA, 32, 0, 74);
    s.Phrase(kFlute, kClose, kEndingBar, 0, 60);
}

void WriteColour(Score& s, const std::vector<const Chord*>& chords) {
    // Celesta sparkles: chord tones two octaves up, on a few off-beats.
    for (int bar = 16; bar < kTensionBar; ++bar) {
        const Chord& c = *chords[size_t(bar)];
        for (int eighth = 1; eighth < 8; eighth += 2) {
            if (s.Random().Uniform() < 0.35) {
                int key = c.voicing[size_t(s.Random().Below(int(c.voicing.size())))] + 24;
                s.Play(kCelesta, At(bar, eighth * 0.5), Beats(1.0), key, 52);
            }
        }
    }
    // Choir: the opening, the full theme and the close.
    auto choir = [&](int from, int to, int velocity) {
        for (int bar = from; bar < to; ++bar) {
            const Chord& c = *chords[size_t(bar)];
            for (size_t i = 1; i < c.voicing.size(); ++i) {
                s.Play(kChoir, At(bar), Beats(bar == kBars - 1 ? 7.0 : 3.95), c.voicing[i],
                       velocity);
            }
        }
    };
    choir(0, 4, 50);
    choir(32, 36, 56);
    choir(kEndingBar, kBars, 48);
    s.Ramp(kChoir, 0, 3, 30, 90);
    s.Ramp(kChoir, kEndingBar + 1, kBars + 1, 90, 20);
}

void WriteTension(Score& s, const std::vector<const Chord*>& chords) {
    const int from = kTensionBar, to = kEndingBar;
    for (int bar = from; bar < to; ++bar) {
        const Chord& c = *chords[size_t(bar)];
        double rise = double(bar - from) / (to - from); // 0 .. 1 over the build
        // A pulsing pedal: eighths on the low root, octave on the off-beat.
        for (int i = 0; i < 8; ++i) {
            int key = c.root + (i % 2 == 1 ? 12 : 0);
            s.Play(kBass, At(bar, i * 0.5), Beats(0.4), key, int(72 + 30 * rise));
        }
        // Tremolo strings hold the chord, an octave above and the top doubled.
        for (int key : c.voicing) {
            s.Play(kTremolo, At(bar), Beats(3.98), key, 70);
        }
        s.Play(kTremolo, At(bar), Beats(3.98), c.voicing.back() + 12, 70);
        // Low brass stabs.
        s.Play(kBrass, At(bar), Beats(1.5), c.root + 12, int(64 + 36 * rise));
        s.Play(kBrass, At(bar), Beats(1.5), c.voicing[0], int(60 + 36 * rise));
        s.Play(kBrass, At(bar, 2.5), Beats(1.2), c.root + 12, int(58 + 36 * rise));
        // Timpani: single strokes, then rolls that grow.
        if (bar < from + 2) {
            s.Play(kTimpani, At(bar), Beats(1.5), 38, 80);
            s.Play(kTimpani, At(bar, 2.5), Beats(1.0), 45, 70);
        } else {
            for (int i = 0; i < 32; ++i) {
                double t = rise + double(i) / 32 / (to - from);
                s.Play(kTimpani, At(bar, i * 0.125), Beats(0.12), 38, int(50 + 70 * t));
            }
        }
        // Toms on the eighths in the last bars, a snare roll into the crash.
        if (bar >= from + 3) {
            static const int kToms[] = {45, 43, 41, 43, 45, 47, 45, 41};
            for (int i = 0; i < 8; ++i) {
                s.Play(kDrums, At(bar, i * 0.5), Beats(0.25), kToms[i], int(64 + 40 * rise));
            }
        }
        if (bar == to - 1) {
            for (int i = 0; i < 16; ++i) {
                s.Play(kDrums, At(bar, i * 0.25), Beats(0.1), 38, 70 + 3 * i);
            }
        }
    }
    s.Play(kDrums, At(from + 3), Beats(2.0), 49, 90);
    s.Play(kDrums, At(to - 1), Beats(4.0), 49, 110);
    s.Play(kDrums, At(to - 1), Beats(4.0), 57, 100);
    s.Play(kDrums, At(to), Beats(4.0), 49, 96);
    // A reverse cymbal swelling into the impact.
    s.Play(kSwell, At(to - 2), Beats(8.0), 60, 96);
    s.Phrase(kHorn, kRise, from, 0, 92);
    s.Phrase(kFlute, kRise, from, 12, 84, 8); // the flute joins the horn an octave up
    s.Ramp(kTremolo, from, to, 60, 127);
    s.Ramp(kBrass, from, to, 70, 120);
    s.Ramp(kTimpani, from, to, 80, 127);
}

} // namespace

std::vector<std::uint8_t> MakeVentusMidi() {
    Score s;
    const std::vector<const Chord*> chords = Progression();
    WritePadsAndBass(s, chords);
    WriteArpeggios(s, chords);
    WriteMelody(s);
    WriteColour(s, chords);
    WriteTension(s, chords);
    return EncodeSmf(s.Tracks(), kTicksPerBeat);
}

} // namespace datagen
