#pragma once

// compare.json, written beside the comparison's report (described by
// benchmark/compare.schema.json): the first result, then for each later one
// the whole run and each segment by name with the ratio to the first, its
// 95 % interval and the verdict.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "benchmark/ReportHtml.h"

inline constexpr const char* kCompareSchema = "orvanta-compare/1";

// `files`: the result.json of each run, in the order of `runs`.
nlohmann::ordered_json CompareJson(const std::vector<ReportRun>& runs,
                                   const std::vector<std::string>& files);
