// Where the rebuildable caches live, for each combination of XDG_CACHE_HOME
// and HOME a user's session may have.

#include "files/FileLocations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets one variable for its lifetime, then puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

struct CacheCase {
    const char* xdgCacheHome; // nullptr = unset
    const char* home;
    const char* expected;
};

TEST(UserCacheDirectory, FollowsXdgCacheHomeThenHome) {
    const CacheCase cases[] = {
        {"/tmp/xdg", "/home/ana", "/tmp/xdg/orvanta"},
        {nullptr, "/home/ana", "/home/ana/.cache/orvanta"},
        // Empty or relative values are ignored, as the base directory rules say.
        {"", "/home/ana", "/home/ana/.cache/orvanta"},
        {"cache", "/home/ana", "/home/ana/.cache/orvanta"},
        {nullptr, nullptr, ""},
        {nullptr, "relative/home", ""},
        {"/tmp/xdg", nullptr, "/tmp/xdg/orvanta"},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(std::string(c.xdgCacheHome ? c.xdgCacheHome : "(unset)") + " / " +
                     (c.home ? c.home : "(unset)"));
        const ScopedVariable xdg("XDG_CACHE_HOME", c.xdgCacheHome);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(UserCacheDirectory().string(), c.expected);
    }
}

} // namespace
