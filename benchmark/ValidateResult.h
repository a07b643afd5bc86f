#pragma once

// The outcome of --validate: each moment's score against its reference and
// the verdict, as the lines the tool prints, validate.json (described by
// benchmark/validate.schema.json) and the report page.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "benchmark/PictureScore.h"
#include "platform/DeviceIdentity.h"

inline constexpr const char* kValidateSchema = "orvanta-validate/1";

struct MomentResult {
    int codePath = 0;
    float time = 0.0f;
    bool drawn = false;                // its frame was read back (and is in the folder)
    std::optional<PictureScore> score; // nothing when there was nothing to compare
    std::string problem;               // why not: no reference, another size, no frame
    bool passed = false;
};

struct ValidateResult {
    DeviceIdentity device;
    std::string references;        // the folder the references came from
    std::vector<int> skippedPaths; // code paths the device cannot run
    std::vector<MomentResult> moments;
};

// True when there were moments and every one passed.
bool AllPassed(const ValidateResult& result);

// "code path 3   84 s  PSNR  41.20 dB   0.012 % off  pass".
std::string MomentLine(const MomentResult& moment);
// "all 24 moments pass" or "3 of 24 moments fail".
std::string VerdictLine(const ValidateResult& result);

nlohmann::ordered_json ValidateJson(const ValidateResult& result);
// The page shows each moment's scores, picture and difference side by side;
// the pictures are the folder's own files.
std::string ValidateHtml(const ValidateResult& result);
