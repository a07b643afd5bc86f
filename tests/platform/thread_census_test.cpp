#include "platform/ThreadCensus.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

long Count(const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
}

// A named thread that runs until Release, then is joined.
class ProbeThread {
  public:
    explicit ProbeThread(const char* name) : thread_([this] { release_.get_future().wait(); }) {
        NameThread(thread_, name);
    }
    ~ProbeThread() { Join(); }

    void Join() {
        if (thread_.joinable()) {
            release_.set_value();
            thread_.join();
        }
    }

  private:
    std::promise<void> release_;
    std::thread thread_;
};

// Other tests of this program may leave the driver's threads behind, so each
// case looks for its own thread by name. The names take what /proc writes
// around them (parentheses, spaces) and what the kernel allows (15 bytes).
TEST(ThreadCensus, ListsARunningThreadUntilItIsJoined) {
    const char* const names[] = {"census-probe", "a (b) c)", "x", "fifteen-chars-x"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ProbeThread probe(name);
        EXPECT_EQ(Count(OtherRunningThreads(), name), 1);
        probe.Join();
        // Joined, the thread has begun to end even if the kernel still lists it.
        EXPECT_EQ(Count(OtherRunningThreads(), name), 0);
    }
}

TEST(ThreadCensus, ListsEveryThreadButTheCallingOne) {
    char mainName[16] = {};
    pthread_getname_np(pthread_self(), mainName, sizeof mainName);
    std::vector<std::string> seen;
    std::thread caller([&] {
        pthread_setname_np(pthread_self(), "census-caller");
        seen = OtherRunningThreads();
    });
    caller.join();
    EXPECT_EQ(Count(seen, "census-caller"), 0);
    EXPECT_GE(Count(seen, mainName), 1);
}

// "orvanta: other threads running at exit: N: name, name" with N names.
TEST(ThreadCensus, ReportsAtExitOnlyWhenAsked) {
    ProbeThread probe("census-report");
    struct Case {
        const char* value;
        bool reported;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"1", true}};
    const std::string prefix = "orvanta: other threads running at exit: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        const ScopedEnv env("ORVANTA_REPORT_THREADS_AT_EXIT", c.value);
        testing::internal::CaptureStderr();
        ReportThreadsAtExitIfAsked();
        const std::string line = testing::internal::GetCapturedStderr();
        if (!c.reported) {
            EXPECT_EQ(line, "");
            continue;
        }
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        ASSERT_EQ(line.back(), '\n');
        std::size_t digits = 0;
        const int count = std::stoi(line.substr(prefix.size()), &digits);
        std::vector<std::string> names;
        std::string rest =
            line.substr(prefix.size() + digits, line.size() - 1 - prefix.size() - digits);
        ASSERT_EQ(rest.rfind(": ", 0), 0u) << line;
        rest = rest.substr(2) + ", ";
        for (std::size_t at = 0, next; (next = rest.find(", ", at)) != std::string::npos;
             at = next + 2) {
            names.push_back(rest.substr(at, next - at));
        }
        EXPECT_EQ(static_cast<int>(names.size()), count) << line;
        EXPECT_EQ(Count(names, "census-report"), 1) << line;
    }
}

} // namespace
