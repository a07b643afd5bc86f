#pragma once

// The optional start-up file "data/init.txt": screen size, colour depth and
// full screen. Lines look like "key = value"; blanks are ignored everywhere,
// "/" starts a comment, keys are case-insensitive, unknown keys are skipped.

#include <cstdio>

// Reads one line (at most capacity - 1 bytes, like fgets) from `file` and
// splits it into key and value, all three buffers holding `capacity` bytes.
// Returns false at end of file or on a read error, with `line` emptied.
bool ReadConfigLine(char* line, std::FILE* file, char* key, char* value, int capacity);

// Reads "data/init.txt" (relative to the working directory) into
// StartupSettings. Returns true when the user is to be asked about full
// screen: the file is missing or unreadable, or a "fullscreen" value begins
// with M or m.
bool ReadStartupFile();

// The same for an open stream (read to its end, not closed).
bool ReadStartupSettings(std::FILE* file);

// The integer at the start of `text` as atoi reads it (leading white space,
// optional sign, digits), saturated to the 32-bit range instead of overflowing.
int ParseLeadingInt(const char* text);
