/*
 * Hands out ORVANTA_VERSION through one function, so callers need not name it.
 */
#include "benchmark/ProgramVersion.h"

const char* ProgramVersion() {
    return ORVANTA_VERSION;
}
