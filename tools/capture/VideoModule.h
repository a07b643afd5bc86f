#pragma once

// Opens the video module (liborvanta-video.so) on demand: beside the
// executable (the build tree), then in the installed
// <prefix>/lib/<multiarch>/orvanta, found from the executable's own
// <prefix>/bin like the data.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VideoEncoder.h"

// The places searched, in order, for an executable in `executableDirectory`.
std::vector<std::filesystem::path>
VideoModuleCandidates(const std::filesystem::path& executableDirectory);

class VideoModule {
  public:
    VideoModule() = default;
    ~VideoModule(); // closes the module; its encoders must be gone by then
    VideoModule(const VideoModule&) = delete;
    VideoModule& operator=(const VideoModule&) = delete;

    // Loads the module and makes an encoder; null after recording why in Error().
    std::unique_ptr<VideoEncoder> MakeEncoder();
    const std::string& Error() const { return error_; }

  private:
    void* handle_ = nullptr;
    std::string error_;
};
