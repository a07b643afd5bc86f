/*
 * Puts the finished moment results into three forms: console lines, a JSON document and an HTML
 * page. Nothing is scored here: each moment arrives with its score or problem and its passed flag,
 * and AllPassed and VerdictLine only combine those flags. The picture names come from the same
 * functions in the JSON and on the page, so both refer to the same files.
 */
#include "benchmark/ValidateResult.h"

#include <cmath>
#include <cstdio>

#include "benchmark/ReportText.h"
#include "benchmark/ValidateMoments.h"

using nlohmann::ordered_json;

namespace {

// The unit is the number of steps per 1: with 100, 41.237 becomes 41.24.
double Rounded(double value, double unit) {
    return std::round(value * unit) / unit;
}

std::string Figure(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// An infinite PSNR means no error at all between the two pictures.
std::string PsnrText(const PictureScore& score) {
    return std::isinf(score.psnr) ? std::string("identical") : Figure("%.2f dB", score.psnr);
}

ordered_json MomentJson(const MomentResult& m) {
    ordered_json json = {{"codePath", m.codePath}, {"time", m.time}};
    if (m.drawn) {
        json["picture"] = MomentPictureName(m.codePath, m.time);
    }
    if (m.score) {
        // JSON has no infinity, so identical pictures get a null here. A moment without a score
        // has no psnr key at all, and a reader must keep the two apart.
        json["psnr"] = std::isinf(m.score->psnr) ? ordered_json(nullptr)
                                                 : ordered_json(Rounded(m.score->psnr, 100.0));
        // Six decimals still show a single pixel: 1 of 320x240 is a share of about 0.000013.
        json["shareOff"] = Rounded(m.score->shareOff, 1e6);
        json["patchOff"] = Rounded(m.score->patchOff, 1e6);
        json["difference"] = MomentDifferenceName(m.codePath, m.time);
    } else {
        json["problem"] = m.problem;
    }
    json["passed"] = m.passed;
    return json;
}

ordered_json DeviceJson(const DeviceIdentity& g) {
    return {{"api", g.api},       {"apiVersion", g.apiVersion}, {"vendor", g.vendor},
            {"device", g.device}, {"driver", g.driver},         {"driverVersion", g.driverVersion}};
}

const char* PassText(bool passed) {
    return passed ? "pass" : "FAIL";
}

} // namespace

bool AllPassed(const ValidateResult& result) {
    for (const MomentResult& m : result.moments) {
        if (!m.passed) {
            return false;
        }
    }
    // An empty list fails, so a check that compared nothing cannot report success.
    return !result.moments.empty();
}

std::string MomentLine(const MomentResult& m) {
    char head[48];
    std::snprintf(head, sizeof(head), "code path %d %6g s  ", m.codePath,
                  static_cast<double>(m.time));
    // Without a score the problem text takes the place of the figures, but the verdict still ends
    // the line.
    if (!m.score) {
        return head + m.problem + "  " + PassText(m.passed);
    }
    // The fixed field widths keep the columns aligned from line to line, also where "identical"
    // stands in for a dB figure.
    char figures[128];
    std::snprintf(figures, sizeof(figures), "PSNR %12s  %7.3f %% off  %7.3f %% in patches  %s",
                  PsnrText(*m.score).c_str(), m.score->shareOff * 100.0, m.score->patchOff * 100.0,
                  PassText(m.passed));
    return head + std::string(figures);
}

std::string VerdictLine(const ValidateResult& result) {
    std::size_t failed = 0;
    for (const MomentResult& m : result.moments) {
        failed += m.passed ? 0 : 1;
    }
    const std::string all = std::to_string(result.moments.size());
    // Has to come before the count is judged: with no moments failed is 0 too, and the line would
    // say that all 0 moments pass.
    if (result.moments.empty()) {
        return "no moment was checked: FAIL";
    }
    return failed == 0 ? "all " + all + " moments pass"
                       : std::to_string(failed) + " of " + all + " moments fail";
}

ordered_json ValidateJson(const ValidateResult& result) {
    const PictureTolerance& t = kDriverTolerance;
    // Made an array explicitly, so that no moments give an empty list; a default json value would
    // be written as null.
    ordered_json moments = ordered_json::array();
    for (const MomentResult& m : result.moments) {
        moments.push_back(MomentJson(m));
    }
    // The library turns a braced list into an object when every element is a pair starting with a
    // string, so each entry here has to keep that form.
    return {{"schema", kValidateSchema},
            {"device", DeviceJson(result.device)},
            {"width", kValidateWidth},
            {"height", kValidateHeight},
            {"references", result.references},
            {"tolerance",
             {{"minPsnr", t.minPsnr},
              {"channelTolerance", t.channelTolerance},
              {"maxShareOff", t.maxShareOff},
              {"maxPatchOff", t.maxPatchOff}}},
            {"passed", AllPassed(result)},
            {"skippedCodePaths", result.skippedPaths},
            {"moments", moments}};
}

std::string ValidateHtml(const ValidateResult& result) {
    const PictureTolerance& t = kDriverTolerance;
    std::string rows;
    // Every row gets its five cells whatever the outcome. A moment drawn but not scored shows its
    // picture beside an empty difference cell, and one not drawn leaves the picture cell empty.
    // The problem is free text and goes through HtmlEscaped, while names and figures are built
    // from numbers and fixed text.
    for (const MomentResult& m : result.moments) {
        const std::string picture = MomentPictureName(m.codePath, m.time);
        rows += "<tr class=\"" + std::string(m.passed ? "pass" : "fail") + "\"><td>" +
                std::to_string(m.codePath) + "</td><td>" +
                Figure("%g s", static_cast<double>(m.time)) + "</td><td>" +
                (m.score ? PsnrText(*m.score) + "<br>" +
                               Figure("%.3f %% off", m.score->shareOff * 100.0) + "<br>" +
                               Figure("%.3f %% in patches", m.score->patchOff * 100.0)
                         : HtmlEscaped(m.problem)) +
                "<br><b>" + PassText(m.passed) + "</b></td><td>" +
                (m.drawn ? "<img src=\"" + picture + "\" alt=\"picture\">" : std::string()) +
                "</td><td>" +
                (m.score ? "<img src=\"" + MomentDifferenceName(m.codePath, m.time) +
                               "\" alt=\"difference\">"
                         : std::string()) +
                "</td></tr>\n";
    }
    const DeviceIdentity& g = result.device;
    // The limits are shares and are shown as percentages: a maxShareOff of 0.004 prints as 0.4.
    // The image names carry no folder, so the page has to lie beside the pictures.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Orvanta picture "
           "check</title><style>body{font-family:sans-serif;background:#111;color:#ddd}"
           "td{padding:4px;vertical-align:top}tr.fail td:first-child{border-left:6px solid "
           "#e33}tr.pass td:first-child{border-left:6px solid #3a3}img{display:block}"
           "</style></head><body>\n<h1>Orvanta picture check: " +
           HtmlEscaped(VerdictLine(result)) + "</h1>\n<p>" + HtmlEscaped(ApiTitle(g)) + ", " +
           HtmlEscaped(g.device) + ", " + HtmlEscaped(g.driver) + " " +
           HtmlEscaped(g.driverVersion) + "</p>\n<p>Each picture (" +
           std::to_string(kValidateWidth) + "x" + std::to_string(kValidateHeight) +
           ") against the reference in " + HtmlEscaped(result.references) +
           ". A moment passes with a PSNR of at least " + Figure("%g", t.minPsnr) +
           " dB and at most " + Figure("%g", t.maxShareOff * 100.0) +
           " % of its pixels off by more than " + std::to_string(t.channelTolerance) +
           " of 255 in a channel, and at most " + Figure("%g", t.maxPatchOff * 100.0) +
           " % in patches (off with all eight neighbours: an object missing or drawn wrong, "
           "where two correct rasterisers differ only in seams along edges). The differences are "
           "shown " +
           std::to_string(kDifferenceGain) +
           " times amplified.</p>\n<table><tr><th>code path</th><th>moment</th><th>score</th>"
           "<th>picture</th><th>difference</th></tr>\n" +
           rows + "</table></body></html>\n";
}
