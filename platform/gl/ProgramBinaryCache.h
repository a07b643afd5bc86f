#pragma once

// Linked programs kept on disk between runs, so that a later start loads the
// driver's binary instead of compiling and linking GLSL. One file per
// program, named by a hash of its two stage sources; the file repeats the
// driver's vendor, renderer and version strings and both sources, so a file
// written by another driver, or a hash that happens to match other sources,
// is never used. A file that is cut short or damaged, or whose binary the
// driver refuses, counts as missing: the caller links from source and the
// file is written anew. The cache only saves time, so every failure to read
// or write it (no directory, no permission, a full disk) is silent.

#include <epoxy/gl.h>

#include <filesystem>
#include <string>
#include <string_view>

class ProgramBinaryCache {
  public:
    // Off until Open succeeds.
    ProgramBinaryCache() = default;

    // Uses `directory` (made when missing) with the current context's driver.
    // Stays off when the directory is empty or the driver offers no binary
    // format.
    void Open(const std::filesystem::path& directory);
    bool IsOpen() const { return !directory_.empty(); }

    // Gives `program` (a fresh program name) the stored binary for these
    // sources; false when no usable file exists or the driver refused it.
    bool Load(std::string_view vertexSource, std::string_view fragmentSource, GLuint program) const;
    // Writes the binary of the linked `program` for these sources: into a
    // temporary file first, renamed into place once complete.
    void Store(std::string_view vertexSource, std::string_view fragmentSource,
               GLuint program) const;

    // The file that holds (or would hold) the program of these sources.
    std::filesystem::path FileFor(std::string_view vertexSource,
                                  std::string_view fragmentSource) const;

  private:
    std::filesystem::path directory_;
    std::string driver_; // vendor, renderer and version, one per line
};
