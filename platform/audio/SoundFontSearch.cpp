/*
 * Turns a list of folders into a ranked list of soundfont paths. CandidatesIn orders the names
 * within a folder without opening files, LooksLikeSoundFont then drops those that are missing or
 * misshapen, and FindSoundFonts joins the results in folder order. The folder setting lives in one
 * function-local static shared by its setter and getter.
 */
#include "platform/audio/SoundFontSearch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::uint32_t ReadLittleEndian32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // The top byte is widened to unsigned first, because shifting a promoted int of 0x80 or more
    // by 24 would reach its sign bit.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::vector<std::string>& Folders() {
    // Starts as a copy of the defaults on first use, so replacing the list leaves
    // DefaultSoundFontFolders unchanged.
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
    // These two are listed whether or not they exist; the caller's shape check sorts that out.
    std::vector<std::string> preferred = {folder + "/FluidR3_GM.sf2", folder + "/default-GM.sf2"};
    std::vector<std::string> others;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // A missing or unreadable folder sets ec instead of throwing and adds no other names.
    if (!ec) {
        for (const auto& entry : it) {
            const std::string name = entry.path().filename().string();
            if (HasSf2Extension(entry.path()) && name != "FluidR3_GM.sf2" &&
                name != "default-GM.sf2") {
                others.push_back(entry.path().string());
            }
        }
    }
    // Directory iteration has no specified order, so sorting makes the choice repeatable.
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
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    char header[12] = {};
    if (ec || !in.read(header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "sfbk", 4) != 0) {
        return false;
    }
    // The RIFF size leaves out the 8 bytes of its own tag and size field.
    const std::uintmax_t riffEnd = 8u + ReadLittleEndian32(header + 4);
    if (riffEnd > fileSize) {
        return false; // cut short
    }
    // The three parts every SoundFont 2 file has: INFO, sample data, presets.
    bool info = false;
    bool samples = false;
    bool presets = false;
    // The first chunk follows the 12 bytes of RIFF, size and form type.
    std::uintmax_t at = 12;
    // Reads 12 bytes at a time: tag, size and, for a LIST, its type. Only these headers are read;
    // the contents are skipped by seeking.
    while (at + 12 <= riffEnd) {
        char chunk[12] = {};
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(chunk, sizeof chunk)) {
            return false;
        }
        const std::uintmax_t size = ReadLittleEndian32(chunk + 4);
        if (std::memcmp(chunk, "LIST", 4) == 0) {
            info = info || std::memcmp(chunk + 8, "INFO", 4) == 0;
            samples = samples || std::memcmp(chunk + 8, "sdta", 4) == 0;
            presets = presets || std::memcmp(chunk + 8, "pdta", 4) == 0;
        }
        // Chunks are padded to an even length: one of size 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1u);
    }
    // A last chunk that overruns the form fails here; the extra 1 admits its pad byte when the
    // RIFF size does not count it.
    return info && samples && presets && at <= riffEnd + 1;
}

std::vector<std::string> FindSoundFonts(const std::vector<std::string>& folders) {
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        for (const std::string& candidate : CandidatesIn(folder)) {
            if (LooksLikeSoundFont(candidate)) {
                found.push_back(candidate);
            }
        }
    }
    return found;
}

std::string FindSoundFont(const std::vector<std::string>& folders) {
    const std::vector<std::string> found = FindSoundFonts(folders);
    return found.empty() ? std::string() : found.front();
}
