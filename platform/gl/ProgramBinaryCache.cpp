/*
 * Saves linked program binaries to disk and hands them back to GL. Open decides whether the cache
 * is on and records the driver's identity; until it succeeds, Load and Store do nothing. Both find
 * their file through FileFor, and Load compares the driver and both sources before GL sees the
 * bytes.
 */
#include "platform/gl/ProgramBinaryCache.h"

#include <cstdio>
#include <functional>

#include "platform/ProgramBinaryFile.h"

namespace {

namespace fs = std::filesystem;

constexpr GLint kMaxBinaryBytes = 64 << 20;

std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString returns null on an error, and a std::string must not be built from null.
    return text != nullptr ? text : "";
}

bool DriverOffersBinaries() {
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) {
        return false;
    }
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// A refused binary may leave an error behind; it must not reach later checks.
void DropGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

void ProgramBinaryCache::Open(const fs::path& directory) {
    // Cleared first, so a failed reopen leaves the cache off and not on the previous directory.
    directory_.clear();
    if (directory.empty() || !DriverOffersBinaries()) {
        return;
    }
    std::error_code error;
    fs::create_directories(directory, error);
    if (!fs::is_directory(directory, error)) {
        return;
    }
    driver_ = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION);
    // Set last, because a non-empty directory_ is what IsOpen reports.
    directory_ = directory;
}

fs::path ProgramBinaryCache::FileFor(std::string_view vertexSource,
                                     std::string_view fragmentSource) const {
    // The name only spreads the programs over files; the file's contents decide.
    const std::size_t hash = std::hash<std::string_view>{}(vertexSource)*31u +
                             std::hash<std::string_view>{}(fragmentSource);
    char name[40];
    // The name takes 28 characters with a 64-bit hash, which fits the buffer with its terminator.
    std::snprintf(name, sizeof name, "program-%016zx.bin", hash);
    return directory_ / name;
}

bool ProgramBinaryCache::Load(std::string_view vertexSource, std::string_view fragmentSource,
                              GLuint program) const {
    ProgramBinaryFile file;
    if (!IsOpen() || !ReadProgramBinaryFile(FileFor(vertexSource, fragmentSource), file) ||
        file.driver != driver_ || file.vertexSource != vertexSource ||
        file.fragmentSource != fragmentSource) {
        return false;
    }
    glProgramBinary(program, file.format, file.binary.data(),
                    static_cast<GLsizei>(file.binary.size()));
    // The link status tells whether the driver took the binary; GL errors are only cleared.
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    DropGlErrors();
    return linked == GL_TRUE;
}

void ProgramBinaryCache::Store(std::string_view vertexSource, std::string_view fragmentSource,
                               GLuint program) const {
    if (!IsOpen()) {
        return;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // Zero means there is no binary to fetch; the upper limit is 64 MiB.
    if (length <= 0 || length > kMaxBinaryBytes) {
        return;
    }
    ProgramBinaryFile file;
    file.binary.resize(static_cast<std::size_t>(length));
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &file.format, file.binary.data());
    // written stays 0 when GL rejects the call, so this catches failure too.
    if (written <= 0) {
        DropGlErrors();
        return;
    }
    // The driver may write fewer bytes than it announced, so the unused tail is cut off.
    file.binary.resize(static_cast<std::size_t>(written));
    file.driver = driver_;
    file.vertexSource = vertexSource;
    file.fragmentSource = fragmentSource;
    WriteProgramBinaryFile(FileFor(vertexSource, fragmentSource), file);
}
