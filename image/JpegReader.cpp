// JPEG through libjpeg (the 6b interface). libjpeg's standard error manager
// would end the process on a data error; here its error exit reports the
// library's message and jumps back, and the read fails with everything freed.
// Warnings and errors go out as reader messages (ReaderMessages.h).

#include <csetjmp>
#include <cstdio>
#include <new>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "image/FileHandle.h"
#include "image/Image.h"
#include "image/ImageLimits.h"
#include "image/ReaderMessages.h"

namespace {

struct JumpingErrorManager {
    jpeg_error_mgr standard; // first member: libjpeg sees only this part
    std::jmp_buf jump;
};

void ReportMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    PrintReaderMessage(text);
}

[[noreturn]] void PrintAndJump(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
}

// Every scan of a multi-scan file passes over the whole picture, and nothing
// stops a file from repeating scans: a small file of a large picture could
// keep the decoder busy for minutes. Real encoders write a few dozen scans at
// most; libjpeg-turbo suggests 500 as the limit for untrusted files.
constexpr int kMaxScans = 500;

// Called by libjpeg while it reads the scans of a multi-scan file.
void LimitScans(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        char text[64];
        std::snprintf(text, sizeof text, "JPEG file has more than %d scans", kMaxScans);
        PrintReaderMessage(text);
        std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
    }
}

// Everything between setjmp and a possible longjmp is plain data: no object
// with a destructor lives in this frame, and what the recovery path reads is
// volatile.
bool Decode(std::FILE* file, int& components, int& width, int& height, std::uint8_t*& result) {
    jpeg_decompress_struct info;
    JumpingErrorManager errors;
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = PrintAndJump;
    errors.standard.output_message = ReportMessage;
    std::uint8_t* volatile pixels = nullptr;
    JSAMPROW* volatile rows = nullptr;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        delete[] rows;
        delete[] pixels;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = LimitScans;
    info.progress = &progress;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!ImageSizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);

    // The output size decides the buffer: it is what read_scanlines writes.
    const int c = info.output_components;
    const int w = static_cast<int>(info.output_width);
    const int h = static_cast<int>(info.output_height);
    const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(c);
    pixels = new (std::nothrow) std::uint8_t[rowBytes * static_cast<std::size_t>(h)];
    rows = new (std::nothrow) JSAMPROW[static_cast<std::size_t>(h)];
    if (pixels == nullptr || rows == nullptr) {
        jpeg_destroy_decompress(&info);
        delete[] rows;
        delete[] pixels;
        return false;
    }
    for (int i = 0; i < h; ++i) {
        rows[i] = pixels + rowBytes * static_cast<std::size_t>(i);
    }
    while (info.output_scanline < info.output_height) {
        const JDIMENSION done = info.output_scanline;
        jpeg_read_scanlines(&info, rows + done, info.output_height - done);
    }
    delete[] rows;
    rows = nullptr;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    components = c;
    width = w;
    height = h;
    result = pixels;
    return true;
}

} // namespace

bool ReadJpegFile(const char* fileName, int& components, int& width, int& height,
                  std::unique_ptr<std::uint8_t[]>& pixels) {
    FileHandle file = OpenForReading(fileName);
    if (!file) {
        return false;
    }
    std::uint8_t* decoded = nullptr;
    int c = 0;
    int w = 0;
    int h = 0;
    if (!Decode(file.get(), c, w, h, decoded)) {
        return false;
    }
    pixels.reset(decoded);
    components = c;
    width = w;
    height = h;
    return true;
}

namespace {

// Row 0 becomes the bottom row, as the BMP reader leaves it.
bool DecodeInto(std::FILE* file, Image& image) {
    std::uint8_t* decoded = nullptr;
    int components = 0;
    int width = 0;
    int height = 0;
    if (!Decode(file, components, width, height, decoded)) {
        return false;
    }
    image.Assign(components, width, height, std::unique_ptr<std::uint8_t[]>(decoded),
                 ChannelOrder::Rgb);
    image.ReverseRows();
    return true;
}

} // namespace

bool Image::ReadJpeg(const char* fileName) {
    Clear();
    FileHandle file = OpenForReading(fileName);
    return file && DecodeInto(file.get(), *this);
}

bool Image::ReadJpegFromMemory(const void* data, std::size_t length) {
    Clear();
    if (data == nullptr || length == 0) {
        return false;
    }
    FileHandle file(fmemopen(const_cast<void*>(data), length, "rb"));
    return file && DecodeInto(file.get(), *this);
}
