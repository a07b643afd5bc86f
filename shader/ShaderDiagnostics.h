#pragma once

// Collects assembler messages in the usual form "file(line): error: text",
// one per line. The count is bounded so that hostile input cannot make the
// text grow without limit.

#include <string>
#include <string_view>

class ShaderDiagnostics {
  public:
    explicit ShaderDiagnostics(std::string file) : file_(std::move(file)) {}

    void Error(int line, std::string_view message);
    bool HasErrors() const { return count_ > 0; }
    // True once the message limit is reached: assembling may stop early.
    bool Full() const { return count_ > kMaxMessages; }
    const std::string& Text() const { return text_; }

    void SetFile(std::string file) { file_ = std::move(file); }

  private:
    static constexpr int kMaxMessages = 32;
    std::string file_;
    std::string text_;
    int count_ = 0;
};

// A piece of assembly text made safe to quote in a message: at most 40
// characters, control and non-ASCII bytes written as \xNN.
std::string QuoteToken(std::string_view token);
