/*
 * Builds the picture file names from code path and time; %g writes 84.0f as 84, so whole seconds
 * carry no decimals and both names differ only in their suffix.
 */
#include "benchmark/ValidateMoments.h"

#include <cstdio>

namespace {

std::string MomentFile(int codePath, float time, const char* suffix) {
    char name[64];
    std::snprintf(name, sizeof(name), "codepath%d-at-%g%s.png", codePath, static_cast<double>(time),
                  suffix);
    return name;
}

} // namespace

std::string MomentPictureName(int codePath, float time) {
    return MomentFile(codePath, time, "");
}

std::string MomentDifferenceName(int codePath, float time) {
    return MomentFile(codePath, time, "-difference");
}
