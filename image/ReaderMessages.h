#pragma once

// What a reader has to say about a damaged file (libjpeg's warnings and
// errors) goes to stderr as a line. A thread that reads ahead of the one
// using the pictures keeps those lines instead, so that they appear when and
// only if the picture is used, in the order the pictures are used.

#include <string>

// One line, without its line break.
void PrintReaderMessage(const char* text);

// While alive, this thread's reader messages are kept here instead of printed.
class ReaderMessageCapture {
  public:
    ReaderMessageCapture();
    ~ReaderMessageCapture();
    ReaderMessageCapture(const ReaderMessageCapture&) = delete;
    ReaderMessageCapture& operator=(const ReaderMessageCapture&) = delete;

    // The lines kept so far, each ending in a line break.
    std::string Take() { return std::move(text_); }

  private:
    friend void PrintReaderMessage(const char* text);
    std::string text_;
    ReaderMessageCapture* outer_;
};

// Prints lines kept by a capture.
void PrintReaderMessages(const std::string& lines);
