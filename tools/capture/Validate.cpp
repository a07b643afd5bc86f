/*
 * Scores rendered moments against stored reference pictures, one code path after another. For each
 * path it opens a scene, settles it at each moment, and lets CheckMoment grab, score and collect
 * the picture. All output gathers in one in-memory file list that is written only at the end, so a
 * stopped run leaves no results folder.
 */
#include "Validate.h"

#include <cstdio>
#include <string>
#include <vector>

#include "SettleAt.h"
#include "benchmark/BenchmarkResult.h"
#include "benchmark/PngFile.h"
#include "benchmark/ResultsFolder.h"
#include "benchmark/ValidateMoments.h"
#include "benchmark/ValidateResult.h"
#include "files/FileLocations.h"
#include "scene/SceneObject.h"
#include "shell/Globals.h"

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The scene as the references were made: the fixed size, step and speed, no
// overlay.
CaptureOptions ReferenceSettings(const CaptureOptions& o) {
    // Only the GPU choice is taken from the caller; whatever isn't set here keeps the
    // CaptureOptions defaults, so command-line settings can't shift the pictures.
    CaptureOptions fixed;
    fixed.width = kValidateWidth;
    fixed.height = kValidateHeight;
    fixed.gpu = o.gpu;
    return fixed;
}

// Scores the frame on screen against its reference; the picture and its
// difference join the folder's files.
MomentResult CheckMoment(int codePath, float t, const std::string& references,
                         std::vector<FolderFile>& files) {
    // Starts out as not passed, so each early return below reports a failed moment with its
    // problem.
    MomentResult m{codePath, t, false, std::nullopt, "", false};
    CapturedFrame frame;
    if (!CaptureFrontBuffer(frame)) {
        m.problem = "the frame could not be read back";
        return m;
    }
    // Added before the reference is looked up, so a moment with a missing or wrongly sized
    // reference still has its picture in the results.
    files.push_back({MomentPictureName(codePath, t), AsText(EncodePng(frame))});
    m.drawn = true;
    std::string error;
    const std::optional<CapturedFrame> reference =
        ReadPngFile(references + "/" + MomentPictureName(codePath, t), error);
    if (!reference) {
        m.problem = "no reference: " + error;
        return m;
    }
    // Scoring compares the pictures pixel by pixel, so unequal sizes end here.
    if (reference->width != frame.width || reference->height != frame.height) {
        m.problem = "the reference is " + std::to_string(reference->width) + "x" +
                    std::to_string(reference->height) + ", not " + std::to_string(frame.width) +
                    "x" + std::to_string(frame.height);
        return m;
    }
    m.score = ScorePictures(frame, *reference, kDriverTolerance.channelTolerance);
    m.passed = Passes(*m.score, kDriverTolerance);
    files.push_back({MomentDifferenceName(codePath, t),
                     AsText(EncodePng(AmplifiedDifference(frame, *reference, kDifferenceGain)))});
    return m;
}

} // namespace

int Validate(CaptureScene& c, const CaptureOptions& o, const StopSignal& stop) {
    const CaptureOptions fixed = ReferenceSettings(o);
    ValidateResult result;
    result.references = o.references.empty() ? DataFilePath("references") : o.references;
    // The two reports hold places 0 and 1 and are filled in once all scores are known; CheckMoment
    // appends behind them.
    std::vector<FolderFile> files = {{"validate.json", ""}, {"report.html", ""}};
    for (int path = 1; path <= o.codePath && !stop.Requested(); ++path) {
        SceneObject* scene = OpenScene(c, fixed, o.api, path);
        if (scene == nullptr) {
            return 1;
        }
        // If path 3 is asked for and the device runs 2 instead, path 3 is skipped, as its pictures
        // would only repeat path 2.
        if (scene->CodePathInUse() != path) {
            // The device offers fewer paths: the highest it runs was checked.
            result.skippedPaths.push_back(path);
            std::printf("code path %d: not offered by this device, skipped\n", path);
            CloseScene(c);
            continue;
        }
        result.device = CurrentDevice()->Identity();
        for (const float t : kValidateMoments) {
            SettleAt(*scene, t, kValidateSettleFrames, 1.0f / 60.0f, [&] { scene->RenderFrame(); });
            // SettleAt doesn't look at the signal, so a stop takes effect after the settling
            // frames and before the moment is scored. The break still passes through CloseScene.
            if (stop.Requested()) {
                break;
            }
            result.moments.push_back(CheckMoment(path, t, result.references, files));
            std::printf("%s\n", MomentLine(result.moments.back()).c_str());
            // Shows each line at once even when stdout is a pipe.
            std::fflush(stdout);
        }
        CloseScene(c);
    }
    if (stop.Requested()) {
        return 1;
    }
    std::printf("%s\n", VerdictLine(result).c_str());
    files[0].content = JsonText(ValidateJson(result), 2) + "\n";
    files[1].content = ValidateHtml(result);
    const std::string dir = ResultsDirOrDefault(o.resultsDir, "orvanta-validate");
    const std::string error = WriteResultsFolder(dir, files);
    if (!error.empty()) {
        std::fprintf(stderr, "orvanta-capture: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "orvanta-capture: wrote %s/report.html\n", dir.c_str());
    return AllPassed(result) ? 0 : 1;
}
