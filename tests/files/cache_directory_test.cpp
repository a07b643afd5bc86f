// Where the rebuildable caches live, for each combination of XDG_CACHE_HOME
// and HOME a user's session may have.

#include "files/FileLocations.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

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
        const ScopedEnv xdg("XDG_CACHE_HOME", c.xdgCacheHome);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(UserCacheDirectory().string(), c.expected);
    }
}

} // namespace
