#pragma once

// How SIGINT (Ctrl+C) and SIGTERM stop a run that must not be cut in the
// middle: the capture tool's every action, and either program's benchmark.
// While the one StopSignal lives, either signal only sets a flag; whatever
// runs (pictures, a play, a benchmark or a video export) looks at it once a
// frame, stops after the frame in hand and ends through its Session like a
// finished run, so every device object goes before its device and no file
// is left half written. Make it before SDL's video starts: SDL then installs
// no handlers of its own.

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
