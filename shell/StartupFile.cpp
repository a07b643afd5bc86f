/*
 * Reads the start-up file into the global StartupSettings and lays the command line's choices over
 * it. ReadStartupFile finds the file, and ReadStartupSettings takes it line by line through
 * ReadConfigLine and fills gaps with defaults. OverrideStartupSettings has to come after the read,
 * which would otherwise replace its values. The FullscreenQuestion passed along says whether the
 * user must still be asked.
 */
#include "shell/StartupFile.h"

#include "files/FileLocations.h"
#include "shell/Globals.h"

#include <climits>
#include <cstdint>

namespace {

constexpr int kBufferSize = 100;

// The white space of the C locale, whatever locale the process has set.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void LowerAscii(char* text) {
    for (; *text != '\0'; ++text) {
        if (*text >= 'A' && *text <= 'Z') {
            *text = static_cast<char>(*text - 'A' + 'a');
        }
    }
}

// The loop stops at the first difference or at the end of `a`, so the last comparison holds only
// when both strings end together.
bool Equals(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Returns true when the value asks for the question.
bool ApplyFullscreenValue(const char* value) {
    // Only the first character decides, so "yes" and "Y" mean the same. An empty or unknown value
    // leaves the setting as it was.
    switch (value[0]) {
    case 'A':
    case 'a':
    case 'Y':
    case 'y':
        StartupSettings.fullscreen = true;
        return false;
    case 'N':
    case 'n':
        StartupSettings.fullscreen = false;
        return false;
    case 'M':
    case 'm':
        return true;
    default:
        return false;
    }
}

} // namespace

int ParseLeadingInt(const char* text) {
    while (IsCSpace(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // Accumulate the magnitude and stop growing once it leaves the range.
    std::int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // At the limit of 2147483648 one more digit gives at most 21474836489, far inside 64 bits.
        // Further digits are read but dropped; the magnitude is then already out of range, and the
        // clamps below settle the result.
        if (magnitude <= static_cast<std::int64_t>(INT_MAX) + 1) {
            magnitude = magnitude * 10 + (*text - '0');
        }
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > INT_MAX) {
        return INT_MAX;
    }
    if (result < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(result);
}

bool ReadConfigLine(char* line, std::FILE* file, char* key, char* value, int capacity) {
    // A line longer than capacity - 1 bytes comes back in pieces, the rest as a line of its own on
    // the next call.
    if (std::fgets(line, capacity, file) == nullptr) {
        line[0] = '\0';
        return false;
    }
    int keyLength = 0;
    int valueLength = 0;
    bool inValue = false;
    // The line holds at most capacity - 1 bytes, so neither part can overflow.
    for (const char* c = line; *c != '\0'; ++c) {
        if (*c == ' ' || *c == '\t') {
            continue;
        }
        // A '\r' before the newline is kept. In a number it does no harm, as ParseLeadingInt stops
        // there.
        if (*c == '\n' || *c == '/') {
            break;
        }
        // Later '=' signs are dropped as well. "width = 1024 / wide" gives the key "width" and the
        // value "1024".
        if (*c == '=') {
            inValue = true;
            continue;
        }
        if (inValue) {
            value[valueLength++] = *c;
        } else {
            key[keyLength++] = *c;
        }
    }
    key[keyLength] = '\0';
    value[valueLength] = '\0';
    return true;
}

FullscreenQuestion ReadStartupFile() {
    std::FILE* file = std::fopen(kStartupFileName, "rb");
    if (file == nullptr) {
        file = std::fopen(DataFilePath(kStartupFileName).c_str(), "rb");
    }
    if (file == nullptr) {
        return FullscreenQuestion::Ask;
    }
    const FullscreenQuestion question = ReadStartupSettings(file);
    std::fclose(file);
    return question;
}

FullscreenQuestion OverrideStartupSettings(const StartupOverrides& overrides,
                                           FullscreenQuestion fromFile) {
    // The size counts only as a pair: with one side missing, both stay as the file set them.
    if (overrides.width > 0 && overrides.height > 0) {
        StartupSettings.width = overrides.width;
        StartupSettings.height = overrides.height;
    }
    // Tests whether a choice was given, not its value, so a chosen false settles the question too.
    if (overrides.fullscreen) {
        StartupSettings.fullscreen = *overrides.fullscreen;
        return FullscreenQuestion::Settled;
    }
    return fromFile;
}

FullscreenQuestion ReadStartupSettings(std::FILE* file) {
    bool ask = false;
    char line[kBufferSize];
    char key[kBufferSize];
    char value[kBufferSize];
    while (ReadConfigLine(line, file, key, value, kBufferSize)) {
        const int number = ParseLeadingInt(value);
        LowerAscii(key);
        if (Equals(key, "width")) {
            StartupSettings.width = number;
        } else if (Equals(key, "height")) {
            StartupSettings.height = number;
        } else if (Equals(key, "colorbit")) {
            StartupSettings.colorBits = number;
        } else if (Equals(key, "fullscreen")) {
            // The call comes first so that it still runs once `ask` is true. A later line can
            // change the setting but not withdraw the question.
            ask = ApplyFullscreenValue(value) || ask;
        }
    }
    // A value without leading digits parses as 0, so it ends at the default as well.
    if (StartupSettings.width == 0) {
        StartupSettings.width = 800;
    }
    if (StartupSettings.height == 0) {
        StartupSettings.height = 600;
    }
    if (StartupSettings.colorBits == 0) {
        StartupSettings.colorBits = 16;
    }
    return ask ? FullscreenQuestion::Ask : FullscreenQuestion::Settled;
}
