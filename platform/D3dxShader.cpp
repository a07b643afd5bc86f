/*
 * Turns shader assembly text into a ShaderProgram, either from memory or from a file that is first
 * read whole. The file route ends in the text route, so both share the assembler call and the
 * handling of its messages. The result pointer is cleared on entry and filled only on success.
 */
#include "platform/D3dxShader.h"

#include <cstdio>

#include "files/FileLocations.h"
#include "shader/ShaderAssembler.h"

namespace {

// Far beyond any shader file; refusing larger files keeps a wrong path (a
// device node, a huge data file) from being read into memory.
constexpr long kMaxShaderFileBytes = 16L << 20;

// Owns one open handle, so early returns still close it. Copying is deleted because two owners
// would close the same handle twice.
class File {
  public:
    explicit File(const char* path) : file_(std::fopen(DataFilePath(path).c_str(), "rb")) {}
    ~File() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* get() const { return file_; }

  private:
    std::FILE* file_;
};

enum class ReadStatus { Ok, Unreadable, TooLarge };

ReadStatus ReadWholeFile(const char* path, std::string& text) {
    File file(path);
    if (file.get() == nullptr) {
        return ReadStatus::Unreadable;
    }
    char buffer[16384];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, n);
        // Checked after each chunk, so the text exceeds the limit by at most one buffer before
        // reading stops.
        if (static_cast<long>(text.size()) > kMaxShaderFileBytes) {
            return ReadStatus::TooLarge;
        }
        // A short count means end of file or an error, and ferror tells them apart. An empty file
        // is Ok with empty text.
        if (n < sizeof buffer) {
            return std::ferror(file.get()) != 0 ? ReadStatus::Unreadable : ReadStatus::Ok;
        }
    }
}

} // namespace

Result AssembleShaderFromText(std::string_view text, const char* name,
                              std::unique_ptr<ShaderProgram>& compiled, std::string* errors) {
    compiled.reset();
    // Assembled into a local first, so a failure leaves compiled empty.
    auto program = std::make_unique<ShaderProgram>();
    std::string messages;
    if (!AssembleShader(text, name != nullptr ? name : "", *program, messages)) {
        if (errors != nullptr) {
            *errors = std::move(messages);
        }
        return kFail;
    }
    compiled = std::move(program);
    return kOk;
}

Result AssembleShaderFromFile(const char* path, std::unique_ptr<ShaderProgram>& compiled,
                              std::string* errors) {
    compiled.reset();
    if (path == nullptr) {
        return kInvalidCall;
    }
    std::string text;
    switch (ReadWholeFile(path, text)) {
    case ReadStatus::Unreadable:
        return kFail;
    case ReadStatus::TooLarge:
        if (errors != nullptr) {
            *errors = std::string(path) + "(1): error: the file is too large for a shader\n";
        }
        return kFail;
    case ReadStatus::Ok:
        break;
    }
    return AssembleShaderFromText(text, path, compiled, errors);
}
