#pragma once

// orvanta-capture --video: renders the demo at a fixed step of 1/fps seconds
// and writes an MP4 file with the soundtrack the program would play.
//
// The render thread (the caller's) renders frame k, starts reading it back
// (FrameReadback.h) and collects frame k-1 from the other buffer; an
// encoder thread converts and encodes the pictures and renders and encodes
// the sound meanwhile, so the two cores work at once. The sound follows the
// scene's own sound cues: whatever its segments are told to play or stop
// while frame k is made starts or stops at k/fps seconds of video.
//
// The encoders are FFmpeg's, in the video module that Prepare opens (see
// VideoModule.h): a run without --video loads none of FFmpeg's libraries.

#include <functional>
#include <memory>

#include "CaptureOptions.h"

class SceneObject;
class SoundSink;
class StopSignal;
struct VideoEncoders;

class VideoExport {
  public:
    // `stop` ends an export early; the file is then not written.
    VideoExport(const CaptureOptions& options, const StopSignal& stop);
    virtual ~VideoExport(); // an unfinished file is removed
    VideoExport(const VideoExport&) = delete;
    VideoExport& operator=(const VideoExport&) = delete;

    // Before the scene is built (so that its first sounds are heard): opens
    // the file and the encoders. False after printing why.
    bool Prepare();
    // After Prepare: the sink the scene's sounds go to, for the soundtrack.
    SoundSink* Sounds() const;
    // Renders every frame with `renderFrame` and finishes the file. Returns
    // the exit code (1 after printing why the video could not be made).
    int Run(SceneObject& scene, const std::function<void()>& renderFrame);

  private:
    CaptureOptions options_;
    const StopSignal& stop_;
    std::unique_ptr<VideoEncoders> encoders_;
};
