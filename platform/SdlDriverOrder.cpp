/*
 * Builds the comma-separated driver lists that SDL is told to try. Each Choose function stops at
 * once when the user has picked a driver; otherwise it looks at the machine, takes the names of
 * the compiled-in drivers, removes those to skip and sets the result as the hint. An empty list
 * sets no hint and returns false. Only the video path records that it chose the list itself.
 */
#include "platform/SdlDriverOrder.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

bool UserChose(const char* hint) {
    // A variable that is set but empty still counts as a choice.
    return std::getenv(hint) != nullptr || SDL_GetHint(hint) != nullptr;
}

template <typename Count, typename Name>
std::vector<std::string> CompiledIn(Count count, Name name) {
    std::vector<std::string> drivers;
    for (int i = 0; i < count(); ++i) {
        if (const char* driver = name(i)) {
            drivers.emplace_back(driver);
        }
    }
    return drivers;
}

bool gVideoListChosen = false;

bool UseList(const char* hint, const std::string& list) {
    if (list.empty()) {
        return false;
    }
    // A hint set this way gives way to an environment variable, but UserChose has already ruled
    // that out.
    SDL_SetHint(hint, list.c_str());
    return true;
}

} // namespace

std::string DriverList(const std::vector<std::string>& compiledIn,
                       const std::vector<std::string>& skip) {
    std::string list;
    // For example, x11, wayland and dummy with dummy skipped give "x11,wayland".
    for (const std::string& driver : compiledIn) {
        if (std::find(skip.begin(), skip.end(), driver) != skip.end()) {
            continue;
        }
        if (!list.empty()) {
            list += ',';
        }
        list += driver;
    }
    return list;
}

std::vector<std::string> VideoDriversToSkip(bool waylandAnnounced) {
    std::vector<std::string> skip = {"offscreen", "dummy", "evdev"};
    if (!waylandAnnounced) {
        skip.emplace_back("wayland");
    }
    return skip;
}

std::vector<std::string> AudioDriversToSkip(const AudioSystems& present) {
    std::vector<std::string> skip = {"disk", "dummy"};
    if (!present.soundCard) {
        skip.emplace_back("alsa");
        skip.emplace_back("sndio");
    }
    if (!present.pipewireServer) {
        skip.emplace_back("pipewire");
    }
    return skip;
}

AudioSystems FindAudioSystems(const char* deviceDirectory) {
    AudioSystems present;
    std::error_code ec;
    // With the error code a missing directory ends the loop instead of throwing, and soundCard
    // stays false.
    for (std::filesystem::directory_iterator entry(deviceDirectory, ec), end; !ec && entry != end;
         entry.increment(ec)) {
        if (std::string_view(entry->path().filename().c_str()).starts_with("controlC")) {
            present.soundCard = true;
        }
    }
    // Where libpipewire connects: $PIPEWIRE_RUNTIME_DIR or $XDG_RUNTIME_DIR,
    // socket $PIPEWIRE_REMOTE or "pipewire-0".
    const char* runtime = std::getenv("PIPEWIRE_RUNTIME_DIR");
    if (runtime == nullptr) {
        runtime = std::getenv("XDG_RUNTIME_DIR");
    }
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    if (runtime != nullptr && runtime[0] != '\0') {
        // /run/user/1000 with no remote set gives /run/user/1000/pipewire-0; an absolute remote
        // replaces the directory.
        const std::filesystem::path socket =
            std::filesystem::path(runtime) / (remote != nullptr ? remote : "pipewire-0");
        present.pipewireServer = std::filesystem::is_socket(socket, ec);
    }
    return present;
}

bool ChooseVideoDrivers() {
    // A second call finds the hint set by the first, so it returns true and leaves
    // gVideoListChosen as it was.
    if (UserChose(SDL_HINT_VIDEODRIVER)) {
        return true;
    }
    // An empty WAYLAND_DISPLAY counts as no session.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string list =
        DriverList(CompiledIn(SDL_GetNumVideoDrivers, SDL_GetVideoDriver),
                   VideoDriversToSkip(wayland != nullptr && wayland[0] != '\0'));
    gVideoListChosen = UseList(SDL_HINT_VIDEODRIVER, list);
    return gVideoListChosen;
}

bool VideoDriversChosenHere() {
    return gVideoListChosen;
}

bool ChooseAudioDrivers() {
    if (UserChose(SDL_HINT_AUDIODRIVER)) {
        return true;
    }
    const std::string list = DriverList(CompiledIn(SDL_GetNumAudioDrivers, SDL_GetAudioDriver),
                                        AudioDriversToSkip(FindAudioSystems()));
    return UseList(SDL_HINT_AUDIODRIVER, list);
}
