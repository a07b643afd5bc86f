#pragma once

// Where the MIDI synthesizer finds its General MIDI soundfont. Debian's
// fluid-soundfont-gm installs /usr/share/sounds/sf2/FluidR3_GM.sf2, and the
// alternatives system points default-GM.sf2 at the preferred GM soundfont.

#include <string>
#include <vector>

// Folders searched in order: /usr/share/sounds/sf2, then /usr/share/soundfonts.
const std::vector<std::string>& DefaultSoundFontFolders();

// The folders the output searches when it first needs MIDI. Tests point it
// elsewhere; an empty list means no soundfont (MIDI stays silent).
void SetSoundFontFolders(std::vector<std::string> folders);
const std::vector<std::string>& SoundFontFolders();

// Every usable soundfont in preference order: in each folder in turn,
// FluidR3_GM.sf2, then default-GM.sf2, then any other *.sf2 in name order.
// Usable means a readable file (symbolic links followed) shaped like a
// SoundFont 2 file: a whole "RIFF" "sfbk" form holding the INFO, sdta and
// pdta lists. The synthesizer takes the first one it can load.
std::vector<std::string> FindSoundFonts(const std::vector<std::string>& folders);

// The first of FindSoundFonts; empty when there is none.
std::string FindSoundFont(const std::vector<std::string>& folders);

// The SoundFont 2 shape check used by FindSoundFonts.
bool LooksLikeSoundFont(const std::string& path);
