#pragma once

// How many timed runs a benchmark makes, as its command line gives it: a
// count from 1 to kMaxRuns, or kAutoRuns for "--runs auto". By default
// three: one run cannot show its own noise, and three are the fewest from
// which a spread and an interval follow.

inline constexpr int kAutoRuns = 0;
inline constexpr int kDefaultRuns = 3;
inline constexpr int kMaxRuns = 100;
