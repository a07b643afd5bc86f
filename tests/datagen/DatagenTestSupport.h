/*
 * Lets a test hand encoded bytes to the program's file readers and see what they complain about.
 * ScratchFolder puts the bytes on disk and returns the path to load; ProgramReaders supplies the
 * device and collects the messages shown meanwhile. Both undo their setup when they go out of
 * scope.
 */
#pragma once

// Helpers for the data generator's tests: a temporary folder, the program's
// recording device and message hook installed for a test's span.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/recording/RecordingDevice.h"
#include "platform/window/MessageBox.h"
#include "shell/Globals.h"

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orvanta-datagen-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable copy ending in a null byte.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        path_ = mkdtemp(buffer.data()) != nullptr ? buffer.data() : "";
    }
    ~ScratchFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    // A copy would delete the same folder twice.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::string full = path_ + "/" + name;
        std::FILE* f = std::fopen(full.c_str(), "wb");
        if (f != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return full;
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// A recording device as the process-wide device, and every message box kept.
class ProgramReaders {
  public:
    ProgramReaders() {
        SetCurrentDevice(&device_);
        // The hook captures this, so it must be cleared before messages_ is destroyed. Answering
        // Ok at once keeps a test from waiting on a box.
        SetMessageHook([this](const MessageRecord& m) {
            messages_.push_back(m.caption + ": " + m.text);
            return MessageAnswer::Ok;
        });
    }
    ~ProgramReaders() {
        SetMessageHook({});
        SetCurrentDevice(nullptr);
    }
    ProgramReaders(const ProgramReaders&) = delete;
    ProgramReaders& operator=(const ProgramReaders&) = delete;

    const std::vector<std::string>& Messages() const { return messages_; }

  private:
    RecordingDevice device_;
    std::vector<std::string> messages_;
};
