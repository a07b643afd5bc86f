/*
 * Renders a stretch of demo time on the caller's thread while a second thread turns each frame's
 * pixels and sound cues into encoded video. Prepare must succeed before Run, which uses the
 * encoders it made, and the scene is given Sounds in between. A frame goes from the readback into
 * a queue slot and on to the encoder; news of an encoding failure comes back through one atomic
 * flag. The file is finished on the caller's thread, after the encoder thread has been joined.
 */
#include "VideoExport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "ClockBefore.h"
#include "FrameQueue.h"
#include "FrameReadback.h"
#include "SoundCueRecorder.h"
#include "VideoEncoder.h"
#include "VideoModule.h"
#include "VideoProgress.h"
#include "files/PendingFile.h"
#include "platform/StopSignal.h"
#include "platform/audio/SoundFontSearch.h"
#include "platform/window/DisplayLoss.h"
#include "scene/SceneObject.h"
#include "sound/OfflineSoundtrack.h"

namespace {

// Each slot holds a whole picture: at 1920x1080 and 4 bytes a pixel that is about 8 MB, so four
// take about 33 MB.
constexpr std::size_t kQueueSlots = 4;

void Report(const std::string& message) {
    std::fprintf(stderr, "orvanta-capture: %s\n", message.c_str());
}

// One rendered frame on its way to the encoder.
struct FrameSlot {
    std::vector<std::uint8_t> pixels; // BGRA, bottom row first
    std::vector<SoundCue> cues;       // heard while the frame was made
    std::int64_t index = 0;
};

} // namespace

// Ended in reverse order: the recorder, the encoder, then the module that
// holds the encoder's code.
struct VideoEncoders {
    VideoModule module;
    std::unique_ptr<VideoEncoder> encoder;
    std::unique_ptr<SoundCueRecorder> cues;
};

namespace {

// The encoder thread: for each frame, the sound cues heard while it was made,
// its stretch of the soundtrack (samples k * rate / fps up to the next
// frame's), and its picture. After a failure it only empties the queue.
void EncodeFrames(FrameQueue<FrameSlot>& queue, VideoEncoders& e, const CaptureOptions& o,
                  std::atomic<bool>& failed) {
    const int rate = OfflineSoundtrack::Frequency();
    // Counting from frame 0 keeps rounding from adding up. At 44100 Hz and 24 fps a frame lasts
    // 1837.5 samples: frame 0 gets 0 to 1837, frame 1 gets 1837 to 3675, so the counts alternate
    // between 1837 and 1838. Hence the + 1 in the buffer size.
    const auto soundStart = [&](std::int64_t k) { return k * rate / o.fps; };
    OfflineSoundtrack soundtrack(
        [](const std::string& message) { Report("soundtrack: " + message); });
    std::vector<std::int16_t> sound(static_cast<std::size_t>(rate / o.fps + 1) *
                                    OfflineSoundtrack::Channels());
    const int pitch = o.width * 4;
    while (FrameSlot* slot = queue.Front()) {
        // Slots are still popped after a failure, because a full queue would leave the render
        // thread without a free one and it would never reach its own check of the flag.
        if (!failed) {
            // Applied before the sound is rendered, so a cue takes effect at the first sample of
            // its frame.
            for (const SoundCue& cue : slot->cues) {
                if (cue.play) {
                    soundtrack.Play(*cue.fileName);
                } else {
                    soundtrack.Stop(*cue.fileName);
                }
            }
            const int count =
                static_cast<int>(soundStart(slot->index + 1) - soundStart(slot->index));
            soundtrack.Render(sound.data(), count);
            // The top row is last in memory, and the negative pitch walks back from it. With 4x3
            // pixels the pitch is 16, so the rows are read at bytes 32, 16 and 0.
            const std::uint8_t* top =
                slot->pixels.data() + static_cast<std::ptrdiff_t>(o.height - 1) * pitch;
            if (!e.encoder->AddSound(sound.data(), count) || !e.encoder->AddPicture(top, -pitch)) {
                failed = true;
            }
        }
        queue.Pop();
    }
}

} // namespace

VideoExport::VideoExport(const CaptureOptions& options, const StopSignal& stop)
    : options_(options), stop_(stop) {}

VideoExport::~VideoExport() = default;

bool VideoExport::Prepare() {
    if (!options_.soundFontFolders.empty()) {
        SetSoundFontFolders(options_.soundFontFolders);
    }
    encoders_ = std::make_unique<VideoEncoders>();
    VideoEncoders& e = *encoders_;
    const PictureSettings picture{options_.width, options_.height, options_.fps, options_.quality,
                                  options_.videoEncoder};
    const SoundSettings sound{OfflineSoundtrack::Frequency(), OfflineSoundtrack::Channels(),
                              options_.audioEncoder};
    // The same bound as the sound buffer in EncodeFrames; the two must stay equal, or AddSound
    // could be given more than Open was told.
    const int maxSoundFrames = OfflineSoundtrack::Frequency() / options_.fps + 1;
    e.encoder = e.module.MakeEncoder();
    if (e.encoder == nullptr) {
        Report(e.module.Error());
        return false;
    }
    if (!e.encoder->Open(options_.videoFile, picture, sound, maxSoundFrames)) {
        Report(e.encoder->Error());
        return false;
    }
    RemoveOnLoss(PendingFile(options_.videoFile).Temporary()); // a lost device ends at once
    e.cues = std::make_unique<SoundCueRecorder>();
    return true;
}

SoundSink* VideoExport::Sounds() const {
    // Null until Prepare has got as far as making the recorder.
    return encoders_ != nullptr ? encoders_->cues.get() : nullptr;
}

int VideoExport::Run(SceneObject& scene, const std::function<void()>& renderFrame) {
    VideoEncoders& e = *encoders_;
    const CaptureOptions& o = options_;
    const int width = o.width;
    const int height = o.height;
    const double demoPerFrame = static_cast<double>(o.speed) / o.fps;
    // The end time itself gets no frame: 0 to 10 at speed 1 and 60 fps gives 600 frames, the last
    // at about 9.983. The small subtraction keeps a quotient such as 600.0000001 from becoming
    // 601.
    const std::int64_t frames = static_cast<std::int64_t>(
        std::ceil((static_cast<double>(o.to) - o.from) / demoPerFrame - 1e-6));

    const std::unique_ptr<FrameReadback> readback = MakeFrameReadback(o.api);
    if (!readback->Create(width, height)) {
        Report("cannot make the pixel buffers for reading frames back");
        return 1;
    }
    std::vector<FrameSlot> slots(kQueueSlots);
    for (FrameSlot& slot : slots) {
        slot.pixels.resize(readback->FrameBytes());
        slot.cues.reserve(16);
    }
    FrameQueue<FrameSlot> queue(std::move(slots));

    std::atomic<bool> encoderFailed{false};
    // From here on, each way out must close the queue and join the thread, since it holds
    // references to locals of this function.
    std::thread encoder([&] { EncodeFrames(queue, e, o, encoderFailed); });

    scene.SetFixedFrameTime(1.0f / static_cast<float>(o.fps));
    // One list for each readback buffer, picked by the same k % 2, so that cues stay with their
    // picture.
    std::vector<SoundCue> cuesOf[2];
    cuesOf[0].reserve(16);
    cuesOf[1].reserve(16);
    VideoProgress progress(frames, o.from, demoPerFrame);
    bool readBackFailed = false;
    // Hands frame k (read into buffer k % 2) to the encoder.
    const auto handOver = [&](std::int64_t k) {
        FrameSlot& slot = queue.Back();
        readBackFailed =
            readBackFailed || !readback->Finish(static_cast<int>(k % 2), slot.pixels.data());
        // The slot's old list comes back in exchange; Take clears it before reuse.
        slot.cues.swap(cuesOf[k % 2]);
        slot.index = k;
        queue.Push();
    };
    std::int64_t made = 0;
    for (; made < frames; ++made) {
        if (stop_.Requested() || encoderFailed || readBackFailed || scene.EndRequested()) {
            break;
        }
        // Worked out from the frame number, not by adding steps, so that rounding errors don't
        // pile up.
        const float target = static_cast<float>(o.from + static_cast<double>(made) * demoPerFrame);
        scene.SetDemoClock(ClockBefore(target, scene.FrameTime() * scene.Options().speed));
        renderFrame();
        readback->Start(static_cast<int>(made % 2));
        e.cues->Take(cuesOf[made % 2]);
        // Frame 5 is being read into buffer 1 while frame 4 is collected from buffer 0, which must
        // be free before frame 6 starts in it.
        if (made > 0) {
            handOver(made - 1);
        }
        progress.Update(made + 1);
    }
    // Each pass hands over only the frame before it, so the last one made is still waiting, also
    // when the loop ended early.
    if (made > 0 && !readBackFailed) {
        handOver(made - 1);
    }
    // Closing lets the encoder thread run out of frames and return. The join must come before
    // Finish, because both threads use the encoder without a lock.
    queue.Close();
    encoder.join();
    progress.End();

    if (stop_.Requested()) {
        Report("interrupted: " + o.videoFile + " was not written");
        return 1;
    }
    if (readBackFailed) {
        Report("a frame could not be read back: " + o.videoFile + " was not written");
        return 1;
    }
    // A scene that asked to end gets here too, and its shorter video is finished normally.
    if (encoderFailed || !e.encoder->Finish()) {
        Report(e.encoder->Error() + ": " + o.videoFile + " was not written");
        return 1;
    }
    progress.Summary(o.videoFile, made, o.fps);
    return 0;
}
