#pragma once

// Which SDL video and audio drivers are worth trying. SDL tries every driver
// it was built with in turn, and some of them complain on stderr when their
// system is absent: libwayland-client prints "XDG_RUNTIME_DIR is invalid or
// not set" when no Wayland session exists, and alsa-lib prints its
// configuration errors ("cannot find card '0'") on a machine without a sound
// card, libsndio adds "couldn't open play stream" and libpipewire reports its
// missing configuration when PipeWire is not running. Leaving those drivers out of the list keeps
// them from being asked; the remaining order stays SDL's own. A driver the user names in
// SDL_VIDEODRIVER or SDL_AUDIODRIVER is always left alone.

#include <string>
#include <vector>

// `compiledIn` without the drivers named in `skip`, comma-separated (the form
// SDL's driver hints take).
std::string DriverList(const std::vector<std::string>& compiledIn,
                       const std::vector<std::string>& skip);

// Video: Wayland only when a Wayland session is announced (WAYLAND_DISPLAY);
// SDL's offscreen and dummy drivers (and "evdev", the dummy one that reads
// input devices) never: they show nothing, so without a display the program
// would run unseen instead of saying that it cannot open its window.
std::vector<std::string> VideoDriversToSkip(bool waylandAnnounced);

// What the machine offers to the audio drivers.
struct AudioSystems {
    bool soundCard = false;      // an ALSA card (/dev/snd/controlC<N>, as ALSA looks)
    bool pipewireServer = false; // the PipeWire socket in the runtime directory
};
AudioSystems FindAudioSystems(const char* deviceDirectory = "/dev/snd");

// Audio: ALSA and sndio only with a sound card (both print alsa-lib's errors
// without one; sndio with no server of its own falls back to ALSA), PipeWire
// only with its server (its client library complains about missing
// configuration otherwise), SDL's disk and dummy drivers never (SDL uses them
// only when they are named, and a list names them).
std::vector<std::string> AudioDriversToSkip(const AudioSystems& present);

// Set SDL's video or audio driver hint for this machine unless the user chose
// a driver. Call before the subsystem starts. False when no driver is left to
// try (the output then stays off instead of asking every driver).
bool ChooseVideoDrivers();
bool ChooseAudioDrivers();

// True once ChooseVideoDrivers has set the video list itself (the user named
// no driver): video then fails to start only when no display answered.
bool VideoDriversChosenHere();
