/*
 * Routes reader messages to the calling thread's innermost living capture, or to stderr without
 * one.
 */
#include "image/ReaderMessages.h"

#include <cstdio>

namespace {
thread_local ReaderMessageCapture* tCapture = nullptr;
}

ReaderMessageCapture::ReaderMessageCapture() : outer_(tCapture) {
    tCapture = this;
}

// Captures must end in reverse order of creation, on the thread that made them.
ReaderMessageCapture::~ReaderMessageCapture() {
    tCapture = outer_;
}

void PrintReaderMessage(const char* text) {
    if (tCapture != nullptr) {
        tCapture->text_ += text;
        tCapture->text_ += '\n';
        return;
    }
    std::fprintf(stderr, "%s\n", text);
}

void PrintReaderMessages(const std::string& lines) {
    if (!lines.empty()) {
        std::fputs(lines.c_str(), stderr);
    }
}
