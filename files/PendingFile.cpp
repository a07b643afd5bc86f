/*
 * Writes bytes to a temporary file and gives it the target's name in a separate last step. Write
 * comes first, then Commit or CommitNew; owned_ records in between that the temporary must be
 * removed, by a failure or by the destructor.
 */
#include "files/PendingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

PendingFile::PendingFile(fs::path target, fs::path temporary)
    : target_(std::move(target)), temporary_(std::move(temporary)) {
    if (temporary_.empty()) {
        temporary_ = target_;
        temporary_ += ".part";
    }
}

// Clearing the source's owned_ keeps its destructor from deleting the file that now belongs to
// this object.
PendingFile::PendingFile(PendingFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)),
      owned_(std::exchange(other.owned_, false)) {}

PendingFile::~PendingFile() {
    Discard();
}

void PendingFile::Discard() {
    if (owned_) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        owned_ = false;
    }
}

std::string PendingFile::Failure(const std::string& reason) {
    Discard();
    return "cannot write " + target_.string() + ": " + reason;
}

std::string PendingFile::Write(std::initializer_list<std::string_view> pieces) {
    std::FILE* file = std::fopen(temporary_.c_str(), "wb");
    if (file == nullptr) {
        return Failure(std::strerror(errno));
    }
    // Set only after the open succeeded, so a failed open removes nothing.
    owned_ = true;
    int error = 0;
    for (std::string_view piece : pieces) {
        if (std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) {
            error = errno;
            break;
        }
    }
    // Buffered bytes reach the disk here, so a full disk may show only now.
    if (std::fclose(file) != 0 && error == 0) {
        // The file is closed even after a failed write, but the first error is the one reported.
        error = errno;
    }
    return error == 0 ? "" : Failure(std::strerror(error));
}

std::string PendingFile::Commit() {
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error) {
        return Failure(error.message());
    }
    // The temporary's name is gone after the rename, so nothing is left to remove.
    owned_ = false;
    return "";
}

std::string PendingFile::CommitNew() {
    // A hard link refuses an existing name, where a rename would replace it.
    std::error_code error;
    fs::create_hard_link(temporary_, target_, error);
    // Right for both outcomes: after a successful link the bytes live on under the target's name.
    Discard();
    return error ? Failure(error.message()) : "";
}

std::string WriteWholeFile(const fs::path& target, std::string_view bytes) {
    PendingFile file(target);
    std::string failure = file.Write({bytes});
    return failure.empty() ? file.Commit() : failure;
}
