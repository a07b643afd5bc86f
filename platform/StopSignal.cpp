#include "platform/StopSignal.h"

#include <SDL.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t gSignalled = 0;

void OnSignal(int) {
    gSignalled = 1;
}

} // namespace

StopSignal::StopSignal() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    gSignalled = 0;
    // Also over an ignored SIGINT (a background job's): the run is ours to end.
    oldInt_ = std::signal(SIGINT, OnSignal);
    oldTerm_ = std::signal(SIGTERM, OnSignal);
}

StopSignal::~StopSignal() {
    std::signal(SIGINT, oldInt_);
    std::signal(SIGTERM, oldTerm_);
}

bool StopSignal::Requested() const {
    return gSignalled != 0;
}
