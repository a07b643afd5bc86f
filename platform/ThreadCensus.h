#pragma once

// The process's threads as the kernel lists them (/proc/self/task), so that
// the program and its tests can tell that every thread it started has ended.

#include <string>
#include <thread>
#include <vector>

// The names of the threads other than the calling one that have not begun to
// end. A thread that has been joined has begun to end, even while the kernel
// still lists it; one still running, or blocked, has not.
std::vector<std::string> OtherRunningThreads();

// Gives a thread of ours a name (at most 15 characters) that tells it from
// the libraries' threads in such a list and in a debugger.
void NameThread(std::thread& thread, const char* name);

// With ORVANTA_REPORT_THREADS_AT_EXIT set, writes one line to standard error:
// "orvanta: other threads running at exit: N", then their names after a
// colon.
void ReportThreadsAtExitIfAsked();
