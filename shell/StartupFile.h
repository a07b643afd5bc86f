#pragma once

// The optional start-up file "data/init.txt": screen size, colour depth and
// full screen. Lines look like "key = value"; blanks are ignored everywhere,
// "/" starts a comment, keys are case-insensitive, unknown keys are skipped.

#include <cstdio>
#include <optional>

inline constexpr const char* kStartupFileName = "data/init.txt";

// Whether the user still has to be asked "Fullscreen ?".
enum class FullscreenQuestion { Settled, Ask };

// Reads one line (at most capacity - 1 bytes, like fgets) from `file` and
// splits it into key and value, all three buffers holding `capacity` bytes.
// Returns false at end of file or on a read error, with `line` emptied.
bool ReadConfigLine(char* line, std::FILE* file, char* key, char* value, int capacity);

// Reads "data/init.txt" into StartupSettings: the user's own file in the
// working directory, else the one in the data directory. Asks when neither
// can be opened, or when a "fullscreen" value begins with M or m.
FullscreenQuestion ReadStartupFile();

// The same for an open stream (read to its end, not closed).
FullscreenQuestion ReadStartupSettings(std::FILE* file);

// Settings given for one run (the program's command line). They replace what
// the file said and are never written back; a given full-screen choice
// answers the question.
struct StartupOverrides {
    std::optional<bool> fullscreen;
    int width = 0; // 0: as the file says
    int height = 0;
};
FullscreenQuestion OverrideStartupSettings(const StartupOverrides& overrides,
                                           FullscreenQuestion fromFile);

// The integer at the start of `text` as atoi reads it (leading white space,
// optional sign, digits), saturated to the 32-bit range instead of overflowing.
int ParseLeadingInt(const char* text);
