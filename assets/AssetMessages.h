#pragma once

// Where the assets layer speaks: the readers below it only report what went
// wrong, and these turn their results into the messages the user sees.

#include "assets/ModelFile.h"

class Image;

// The missing-file box naming `fileName`.
void ShowMissingFile(const char* fileName);

// Image::TryLoad, and the missing-file box when it fails.
bool LoadImage(Image& image, const char* fileName);

// The warning of a newer file, then the box of a failure naming `name`; a
// list that could not be allocated shows no box. True when the file was read.
bool ReportModelRead(const ModelReadResult& result, const char* name);
