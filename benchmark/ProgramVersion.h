#pragma once

// The version of this build, as the results record it.
const char* ProgramVersion();
