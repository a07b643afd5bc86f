/*
 * Plays the timed runs of one configuration and gathers them into one result. Start opens a run,
 * AfterFrame watches for the demo's end, CloseRun banks the run's frames and average, and
 * WantsAnotherRun decides whether Arm opens the next. Finish has to come while the scene still
 * exists; it builds the result only once the count is met and no run was broken.
 */
#include "benchmark/RunSeries.h"

#include "benchmark/RunCount.h"
#include "scene/SceneObject.h"
#include "shell/Globals.h"

RunSeries::RunSeries(float speed, int runs, std::FILE* progress, int wantedPath)
    : speed_(speed), runs_(runs), wantedPath_(wantedPath), progress_(progress) {}

void RunSeries::TakeTurns(const std::string& label, Clock::time_point epoch) {
    label_ = label;
    runPerScene_ = true;
    epoch_ = epoch;
}

bool RunSeries::Start(SceneObject& scene) {
    if (wantedPath_ != 0 && scene.CodePathInUse() != wantedPath_) {
        return false;
    }
    finished_ = false;
    demoMode_ = scene.Options().demoMode;
    run_.emplace(speed_, progress_);
    run_->Start(scene); // the warm-up, then the run armed
    runStarts_.push_back(std::chrono::duration<double>(Clock::now() - epoch_).count());
    runOpen_ = true;
    return true;
}

// A follow-on run on the same scene: it skips the warm-up and first puts back the demo mode that
// Start saved.
void RunSeries::Arm(SceneObject& scene) {
    scene.Options().demoMode = demoMode_;
    run_.emplace(speed_, progress_);
    run_->Arm(scene);
    runStarts_.push_back(std::chrono::duration<double>(Clock::now() - epoch_).count());
    runOpen_ = true;
}

void RunSeries::CloseRun(SceneObject& scene) {
    run_->Stop(scene);
    runOpen_ = false;
    // Taken before the average is appended, so the frames carry a run index from 0 while the
    // progress line below counts from 1.
    const auto run = static_cast<std::uint32_t>(averageFps_.size());
    double seconds = 0.0;
    for (FrameSample frame : run_->Samples()) {
        frame.run = run;
        seconds += static_cast<double>(frame.seconds);
        frames_.push_back(frame);
    }
    // Frames over total time, not the mean of per-frame rates: 600 frames in 10 s give 60 fps. A
    // run without any measured time counts as 0.
    averageFps_.push_back(seconds > 0.0 ? static_cast<double>(run_->Samples().size()) / seconds
                                        : 0.0);
    // Each run's figure on a line of its own, the last one's too.
    std::fprintf(progress_, "%srun %zu: %.1f fps\n", label_.c_str(), averageFps_.size(),
                 averageFps_.back());
    std::fflush(progress_);
}

bool RunSeries::AfterFrame(SceneObject& scene) {
    if (!run_->AfterFrame(scene)) {
        logFull_ = true;
        return false;
    }
    if (!scene.EndRequested()) {
        return true;
    }
    // The demo's end ends the run in hand.
    if (!run_->Whole(scene)) {
        // The run stays open here, which is how Finish knows to mark the series broken.
        return false;
    }
    CloseRun(scene);
    if (!WantsAnotherRun(runs_, averageFps_) || runPerScene_) {
        return false;
    }
    Arm(scene);
    return true;
}

void RunSeries::Finish(SceneObject& scene, const RunSettings& settings,
                       const StartupTimes& startup) {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (runOpen_) {
        run_->Stop(scene); // the run cut short appends its line as before
        runOpen_ = false;
        broken_ = true;
    }
    if (!machine_) {
        machine_ = ReadMachineInfo(CurrentDevice());
        startup_ = startup;
    }
    // With one run per scene this is the usual way out until the last turn; the frames and
    // averages stay for the next scene.
    if (broken_ || WantsAnotherRun(runs_, averageFps_)) {
        return;
    }
    result_ = MakeResult(frames_, run_->Segments(), *machine_, settings, *startup_);
    result_->runStartSeconds = runStarts_;
    pictures_ = SegmentPictures(scene, run_->Segments());
}

const char* RunSeries::Shortfall() const {
    if (!broken_) {
        return "";
    }
    return logFull_ ? "more frames than the frame log holds"
                    : "the demo did not run to its end by itself";
}
