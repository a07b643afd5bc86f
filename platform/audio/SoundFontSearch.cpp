#include "platform/audio/SoundFontSearch.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::vector<std::string>& Folders() {
    static std::vector<std::string> folders = DefaultSoundFontFolders();
    return folders;
}

bool HasSf2Extension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".sf2";
}

// Candidates of one folder in preference order.
std::vector<std::string> CandidatesIn(const std::string& folder) {
    std::vector<std::string> preferred = {folder + "/FluidR3_GM.sf2", folder + "/default-GM.sf2"};
    std::vector<std::string> others;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (!ec) {
        for (const auto& entry : it) {
            const std::string name = entry.path().filename().string();
            if (HasSf2Extension(entry.path()) && name != "FluidR3_GM.sf2" &&
                name != "default-GM.sf2") {
                others.push_back(entry.path().string());
            }
        }
    }
    std::sort(others.begin(), others.end());
    preferred.insert(preferred.end(), others.begin(), others.end());
    return preferred;
}

} // namespace

const std::vector<std::string>& DefaultSoundFontFolders() {
    static const std::vector<std::string> folders = {"/usr/share/sounds/sf2",
                                                     "/usr/share/soundfonts"};
    return folders;
}

void SetSoundFontFolders(std::vector<std::string> folders) {
    Folders() = std::move(folders);
}

const std::vector<std::string>& SoundFontFolders() {
    return Folders();
}

bool LooksLikeSoundFont(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    char header[12] = {};
    if (!in.read(header, sizeof header)) {
        return false;
    }
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "sfbk", 4) == 0;
}

std::string FindSoundFont(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        for (const std::string& candidate : CandidatesIn(folder)) {
            if (LooksLikeSoundFont(candidate)) {
                return candidate;
            }
        }
    }
    return {};
}
