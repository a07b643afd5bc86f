#pragma once

// A copy of the values that a tuple of references names, to be put back
// through the same references later:
//   auto saved = SnapshotOf(std::tie(a, b));  ...  std::tie(a, b) = saved;

#include <tuple>

template <typename... T> std::tuple<T...> SnapshotOf(const std::tuple<T&...>& references) {
    return references;
}
