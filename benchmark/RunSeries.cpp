#include "benchmark/RunSeries.h"

#include "benchmark/RunCount.h"
#include "scene/SceneObject.h"
#include "shell/Globals.h"

RunSeries::RunSeries(float speed, int runs, std::FILE* progress, int wantedPath)
    : speed_(speed), runs_(runs), wantedPath_(wantedPath), progress_(progress) {}

bool RunSeries::Start(SceneObject& scene) {
    if (wantedPath_ != 0 && scene.CodePathInUse() != wantedPath_) {
        return false;
    }
    demoMode_ = scene.Options().demoMode;
    run_.emplace(speed_, progress_);
    run_->Start(scene);
    return true;
}

void RunSeries::CloseRun(SceneObject& scene) {
    run_->Stop(scene);
    const auto run = static_cast<std::uint32_t>(averageFps_.size());
    double seconds = 0.0;
    for (FrameSample frame : run_->Samples()) {
        frame.run = run;
        seconds += static_cast<double>(frame.seconds);
        frames_.push_back(frame);
    }
    averageFps_.push_back(seconds > 0.0 ? static_cast<double>(run_->Samples().size()) / seconds
                                        : 0.0);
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
        return false;
    }
    CloseRun(scene);
    if (!WantsAnotherRun(runs_, averageFps_)) {
        done_ = true;
        return false;
    }
    std::fprintf(progress_, "run %zu: %.1f fps; run %zu\n", averageFps_.size(), averageFps_.back(),
                 averageFps_.size() + 1);
    scene.Options().demoMode = demoMode_;
    run_.emplace(speed_, progress_);
    run_->Arm(scene);
    return true;
}

void RunSeries::Finish(SceneObject& scene, const RunSettings& settings,
                       const StartupTimes& startup) {
    if (!done_) {
        run_->Stop(scene); // the run cut short appends its line as before
    }
    whole_ = done_;
    result_ =
        MakeResult(frames_, run_->Segments(), ReadMachineInfo(CurrentDevice()), settings, startup);
    if (whole_) {
        pictures_ = SegmentPictures(scene, run_->Segments());
    }
}

const char* RunSeries::Shortfall() const {
    if (whole_) {
        return "";
    }
    return logFull_ ? "more frames than the frame log holds"
                    : "the demo did not run to its end by itself";
}
