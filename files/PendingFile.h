#pragma once

// A file written whole or not at all. It is written under a temporary name
// beside its target (the same folder, so the final rename stays on one file
// system) and given the target's name only once it is complete. Whatever
// fails, the temporary is removed and a file already at the target stays as
// it was. Every failure reads "cannot write <target>: <reason>".

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

class PendingFile {
  public:
    // `temporary` empty: the target's name with ".part" added.
    explicit PendingFile(std::filesystem::path target, std::filesystem::path temporary = {});
    ~PendingFile(); // removes the temporary this object made, unless committed
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::filesystem::path& Target() const { return target_; }
    const std::filesystem::path& Temporary() const { return temporary_; }

    // Writes `pieces` one after the other into the temporary and closes it.
    // Returns "" or the reason.
    std::string Write(std::initializer_list<std::string_view> pieces);
    // For a writer of its own that has made the temporary (FFmpeg's muxer):
    // from now on this object removes it unless committed.
    void Adopt() { owned_ = true; }
    // Renames the complete temporary over the target. Returns "" or the reason.
    std::string Commit();
    // Like Commit, but never replaces a file already at the target.
    std::string CommitNew();

  private:
    std::string Failure(const std::string& reason);
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool owned_ = false; // the temporary is ours to remove
};

// Bytes of any kind as the pieces PendingFile::Write takes.
inline std::string_view BytesOf(const void* data, std::size_t size) {
    return {static_cast<const char*>(data), size};
}

// Writes `bytes` to `target` whole, replacing it. Returns "" or the reason.
std::string WriteWholeFile(const std::filesystem::path& target, std::string_view bytes);
