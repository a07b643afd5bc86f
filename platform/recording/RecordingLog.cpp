/*
 * Appends calls to the log and decides when an injected failure is due.
 */
#include "platform/recording/RecordingLog.h"

namespace {
std::size_t Index(FailPoint p) {
    return static_cast<std::size_t>(p);
}
} // namespace

CallRecord& RecordingLog::Add(DeviceCall call, std::initializer_list<std::uint32_t> args,
                              int resource, Result result) {
    // The returned reference is good only until the next Add, as the vector may move its records.
    CallRecord& r = calls.emplace_back();
    r.call = call;
    std::size_t i = 0;
    for (std::uint32_t a : args) {
        // Arguments beyond the sixth are dropped.
        if (i < r.args.size()) {
            r.args[i++] = a;
        }
    }
    r.resource = resource;
    r.result = result;
    return r;
}

void RecordingLog::FailNth(FailPoint point, std::uint32_t n) {
    failCountdown_[Index(point)] = n;
    if (n == 0) {
        failAlways_[Index(point)] = false;
    }
}

void RecordingLog::FailAlways(FailPoint point) {
    failAlways_[Index(point)] = true;
}

bool RecordingLog::InjectFailure(FailPoint point) {
    if (failAlways_[Index(point)]) {
        return true;
    }
    std::uint32_t& countdown = failCountdown_[Index(point)];
    if (countdown == 0) {
        return false;
    }
    // With n = 2 the first call counts down to 1 and passes, the second reaches 0 and fails, and
    // later ones pass.
    return --countdown == 0;
}
