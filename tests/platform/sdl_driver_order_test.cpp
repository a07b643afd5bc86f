/*
 * Checks how the system's sound and display services decide which SDL drivers are offered, and in
 * what order. A skip list is worked out from what is present, and DriverList joins the remaining
 * names with commas. The detection of sound cards and PipeWire is tested apart from that, on
 * scratch directories, so the result does not depend on the machine running the tests.
 */
#include "platform/SdlDriverOrder.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSdlAudio = {"pulseaudio", "alsa", "sndio", "pipewire",
                                            "dsp",        "disk", "dummy"};
const std::vector<std::string> kSdlVideo = {"x11",       "wayland", "KMSDRM",
                                            "offscreen", "dummy",   "evdev"};

// SDL's own order stays; only the drivers without their system go.
TEST(SdlDriverOrder, ListsKeepOrderAndLeaveOutAbsentSystems) {
    struct Case {
        const char* name;
        // The sound card comes first, then the PipeWire server.
        AudioSystems present;
        const char* expected;
    };
    const Case cases[] = {
        {"NothingThere", {false, false}, "pulseaudio,dsp"},
        {"SoundCard", {true, false}, "pulseaudio,alsa,sndio,dsp"},
        {"PipeWire", {false, true}, "pulseaudio,pipewire,dsp"},
        {"Both", {true, true}, "pulseaudio,alsa,sndio,pipewire,dsp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DriverList(kSdlAudio, AudioDriversToSkip(c.present)), c.expected);
    }
    EXPECT_EQ(DriverList(kSdlVideo, VideoDriversToSkip(false)), "x11,KMSDRM");
    EXPECT_EQ(DriverList(kSdlVideo, VideoDriversToSkip(true)), "x11,wayland,KMSDRM");
    // When every driver is skipped the list is an empty string, without a stray comma.
    EXPECT_EQ(DriverList({"alsa"}, AudioDriversToSkip({false, false})), "");
}

class ScratchDirectory {
  public:
    ScratchDirectory() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvanta-drivers-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchDirectory() {
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// A card is a control device as ALSA names it; the PipeWire server is a
// listening socket where its client library would connect.
TEST(SdlDriverOrder, FindsCardsAndThePipeWireSocket) {
    ScratchDirectory dev;
    ScratchDirectory runtime;
    const ScopedEnv runtimeDir("PIPEWIRE_RUNTIME_DIR", runtime.Path().c_str());
    const ScopedEnv noRemote("PIPEWIRE_REMOTE", nullptr);

    // ALSA's timer and sequencer devices can exist without any card, so they must not count as
    // one.
    std::ofstream(dev.Path() / "timer");
    std::ofstream(dev.Path() / "seq");
    AudioSystems none = FindAudioSystems(dev.Path().c_str());
    EXPECT_FALSE(none.soundCard);
    EXPECT_FALSE(none.pipewireServer);

    std::ofstream(dev.Path() / "controlC0");
    std::ofstream(runtime.Path() / "pipewire-0"); // a plain file is no server
    EXPECT_TRUE(FindAudioSystems(dev.Path().c_str()).soundCard);
    EXPECT_FALSE(FindAudioSystems(dev.Path().c_str()).pipewireServer);

    // bind fails if the path already exists, so the plain file has to go first.
    fs::remove(runtime.Path() / "pipewire-0");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (runtime.Path() / "pipewire-0").string();
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_TRUE(FindAudioSystems(dev.Path().c_str()).pipewireServer);
    // A missing device directory means no card; it is not an error.
    EXPECT_FALSE(FindAudioSystems("/nonexistent/snd").soundCard);
    ::close(fd);
}

} // namespace
