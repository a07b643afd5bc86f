#include "platform/ThreadCensus.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The kernel sets this flag as a thread starts to end, before it releases a
// pthread_join waiting for it.
constexpr unsigned long kExitingFlag = 0x4; // PF_EXITING

struct TaskState {
    std::string name;
    unsigned long flags = 0;
};

// Name and flags from /proc/self/task/<id>/stat; false when the task has
// gone meanwhile. The name sits in parentheses and may hold spaces and
// parentheses itself, so the fields are counted from the last ')'.
bool ReadTaskState(const std::filesystem::path& task, TaskState& state) {
    std::ifstream file(task / "stat");
    std::string line;
    if (!std::getline(file, line)) {
        return false;
    }
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return false;
    }
    state.name = line.substr(open + 1, close - open - 1);
    // After the name: state, ppid, pgrp, session, tty_nr, tpgid, flags.
    std::istringstream fields(line.substr(close + 1));
    std::string skipped;
    for (int i = 0; i < 6; ++i) {
        fields >> skipped;
    }
    return static_cast<bool>(fields >> state.flags);
}

} // namespace

std::vector<std::string> OtherRunningThreads() {
    std::vector<std::string> names;
    const std::string self = std::to_string(gettid());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        TaskState state;
        if (entry.path().filename() != self && ReadTaskState(entry.path(), state) &&
            (state.flags & kExitingFlag) == 0) {
            names.push_back(state.name);
        }
    }
    return names;
}

void NameThread(std::thread& thread, const char* name) {
    pthread_setname_np(thread.native_handle(), name);
}

void ReportThreadsAtExitIfAsked() {
    const char* asked = std::getenv("ORVANTA_REPORT_THREADS_AT_EXIT");
    if (asked == nullptr || asked[0] == '\0') {
        return;
    }
    const std::vector<std::string> names = OtherRunningThreads();
    std::string line = "orvanta: other threads running at exit: " + std::to_string(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        line += (i == 0 ? ": " : ", ") + names[i];
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}
