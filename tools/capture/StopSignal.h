#pragma once

// How SIGINT (Ctrl+C) and SIGTERM stop orvanta-capture. While the one
// StopSignal of the capture session lives, either signal only sets a flag;
// whatever runs (pictures, a play, a benchmark or a video export) looks at
// it once a frame, stops after the frame in hand and ends through its Session
// like a finished run, so no file is left half written.

class StopSignal {
  public:
    // Installs the handlers, and keeps SDL from installing its own (which
    // would turn a signal into a quit event).
    StopSignal();
    ~StopSignal(); // puts the previous handlers back
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // True once either signal has arrived.
    bool Requested() const;

  private:
    void (*oldInt_)(int) = nullptr;
    void (*oldTerm_)(int) = nullptr;
};
