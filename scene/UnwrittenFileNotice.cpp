/*
 * Prints a lost-file message on stderr once for each kind, remembering in gReported which kinds
 * were already reported until ForgetUnwrittenFileReports clears them.
 */
#include "scene/UnwrittenFileNotice.h"

#include <bitset>
#include <cstdio>

namespace {

std::bitset<2> gReported;

} // namespace

void ReportUnwrittenFile(UnwrittenFile kind, const std::string& reason) {
    const auto slot = static_cast<std::size_t>(kind);
    if (gReported.test(slot)) {
        return;
    }
    gReported.set(slot);
    std::fprintf(stderr, "orvanta: %s\n", reason.c_str());
    std::fflush(stderr);
}

void ForgetUnwrittenFileReports() {
    gReported.reset();
}
