#pragma once

#include <optional>
#include <string>

// Sets (or, with nullptr, removes) an environment variable for the scope and
// puts the old value, or its absence, back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};
