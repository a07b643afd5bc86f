/*
 * Finds the video module near the program, loads it and calls its exported function for an
 * encoder. The encoder's code lives in the loaded library, so this object must outlive the
 * encoders it makes.
 */
#include "VideoModule.h"

#include <dlfcn.h>

#include <system_error>

#include "files/DataDirectorySearch.h"

namespace fs = std::filesystem;

std::vector<fs::path> VideoModuleCandidates(const fs::path& executableDirectory) {
    if (executableDirectory.empty()) {
        return {};
    }
    return {executableDirectory / ORVANTA_VIDEO_MODULE,
            (executableDirectory / ORVANTA_VIDEO_MODULE_FROM_BIN / ORVANTA_VIDEO_MODULE)
                .lexically_normal()};
}

VideoModule::~VideoModule() {
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

std::unique_ptr<VideoEncoder> VideoModule::MakeEncoder() {
    const std::vector<fs::path> candidates = VideoModuleCandidates(ExecutableDirectory());
    // The first candidate that exists decides: if it can't be used, the next one isn't tried.
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (!fs::exists(candidate, ec)) {
            continue;
        }
        // RTLD_NOW resolves the functions at once, so a missing FFmpeg library or symbol shows up
        // here and not in the middle of an export.
        handle_ = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            error_ = "cannot load the video module: " + std::string(dlerror());
            return nullptr;
        }
        const auto make =
            reinterpret_cast<MakeVideoEncoderFunction>(dlsym(handle_, kMakeVideoEncoderSymbol));
        // The symbol name ends in the interface version, so a module built for another one isn't
        // called.
        if (make == nullptr) {
            error_ = candidate.string() + " is no video module of this version";
            return nullptr;
        }
        return std::unique_ptr<VideoEncoder>(make());
    }
    std::string places;
    for (const fs::path& candidate : candidates) {
        places += (places.empty() ? "" : " or ") + candidate.parent_path().string();
    }
    error_ =
        std::string("--video needs the video module " ORVANTA_VIDEO_MODULE ", which is not in ") +
        (places.empty() ? "the program's folder" : places);
    return nullptr;
}
