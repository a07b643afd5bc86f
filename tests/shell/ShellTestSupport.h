#pragma once

// Helpers for the shell tests: a scratch working directory, message capture
// and a clean slate for the process-wide values.

#include "platform/window/MessageBox.h"
#include "shell/Globals.h"
#include "shell/LoopHost.h"
#include "tests/support/ScopedEnv.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Scene stand-in for the display and the loop: counts the scenes built and
// ended; its frames draw nothing.
struct CountingHost : LoopHost {
    int created = 0;
    int destroyed = 0;
    bool alive = false;

    bool Create() override {
        ++created;
        alive = true;
        return true;
    }
    void Destroy() override {
        if (alive) {
            ++destroyed;
        }
        alive = false;
    }
    bool Exists() const override { return alive; }
    bool RenderFrame() override { return true; }
};

// Makes a fresh directory the working directory for its lifetime, so code
// that reads "data/init.txt" never touches the real run directory.
class ScratchWorkingDirectory {
  public:
    ScratchWorkingDirectory() {
        char pattern[] = "/tmp/orvanta-shell-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made != nullptr ? made : "";
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(path_ / "data");
        std::filesystem::current_path(path_);
    }
    ~ScratchWorkingDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchWorkingDirectory(const ScratchWorkingDirectory&) = delete;
    ScratchWorkingDirectory& operator=(const ScratchWorkingDirectory&) = delete;

    void WriteInit(const std::string& bytes) const {
        std::ofstream out(path_ / "data" / "init.txt", std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Captures every message box while alive; questions get `answer`.
class MessageCapture {
  public:
    explicit MessageCapture(MessageAnswer answer = MessageAnswer::No) {
        SetMessageHook([this, answer](const MessageRecord& m) {
            messages.push_back(m);
            return m.buttons == MessageButtons::YesNo ? answer : MessageAnswer::Ok;
        });
    }
    ~MessageCapture() { SetMessageHook({}); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<MessageRecord> messages;
};

inline void ResetProcessWideValues() {
    std::memset(KeyState, 0, sizeof KeyState);
    WindowActive = true;
    SceneFailed = false;
    StartupSettings = StartupSettingsRecord{};
    ProjectionSize = ProjectionSizeRecord{};
    VertexProcessingUsage = 0;
}
