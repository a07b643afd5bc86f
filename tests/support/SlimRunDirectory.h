#pragma once

// A scratch run directory that mirrors another one with every picture cut
// down to a few rows. Each picture keeps its width, its file format and so
// the length of its mip chain, so the scene makes the same textures, with the
// same levels, in the same order as with the full pictures, for a small part
// of the decoding and filtering work. Everything else (models, sounds,
// shaders) is linked to the original.

#include <filesystem>
#include <string>

class SlimRunDirectory {
  public:
    explicit SlimRunDirectory(const std::filesystem::path& source);
    ~SlimRunDirectory();
    SlimRunDirectory(const SlimRunDirectory&) = delete;
    SlimRunDirectory& operator=(const SlimRunDirectory&) = delete;

    // Empty when the directory could not be made; Error() says why.
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& Path() const { return path_; }

  private:
    bool CopySlim(const std::filesystem::path& from, const std::filesystem::path& to);

    std::filesystem::path path_;
    std::string error_;
};

// Makes `directory` the working directory for its lifetime.
class ScopedWorkingDirectory {
  public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& directory);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};
