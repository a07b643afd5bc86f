"""Checks one benchmark results folder: result.json against the schema (with
Debian's jsonschema), the start-up's steps adding up to it (and the result
still valid without them, as older ones are), segments covering the story,
every run's frames adding up, frametimes.csv one row per frame of each run, report.html self-contained, nothing
half-written left behind.

usage: check_results.py SCHEMA DIR WIDTH HEIGHT
"""
import csv
import json
import os
import re
import sys

import jsonschema


def main(schema_path, folder, width, height):
    problems = []
    names = sorted(os.listdir(folder))
    if names != ["frametimes.csv", "report.html", "result.json"]:
        problems.append(f"files {names}")
    with open(schema_path) as f:
        schema = json.load(f)
    with open(os.path.join(folder, "result.json")) as f:
        result = json.load(f)
    for error in jsonschema.Draft202012Validator(schema).iter_errors(result):
        problems.append(f"schema: {error.message} at {list(error.absolute_path)}")
    if "startup" not in result["summary"]:
        problems.append("no start-up steps")
    if problems:
        return problems
    older = json.loads(json.dumps(result))
    del older["summary"]["startup"]
    for error in jsonschema.Draft202012Validator(schema).iter_errors(older):
        problems.append(f"schema without the start-up steps: {error.message}")

    settings, summary, segments = result["settings"], result["summary"], result["segments"]
    if (settings["width"], settings["height"]) != (width, height):
        problems.append(f"size {settings['width']}x{settings['height']}")
    if segments[0]["start"] != 0 or segments[-1]["end"] != 135:
        problems.append("segments do not span 0 to 135 s")
    for a, b in zip(segments, segments[1:]):
        if a["end"] != b["start"]:
            problems.append(f"gap or overlap between {a['name']} and {b['name']}")
    if sum(s["frames"] for s in segments) != summary["frames"]:
        problems.append("segment frames do not add up to the summary")
    if summary["frames"] < 50:
        problems.append(f"only {summary['frames']} frames")
    fm = summary["frameMs"]
    if not (0 < fm["median"] <= fm["p95"] <= fm["p99"] <= fm["max"]):
        problems.append(f"frame times out of order: {fm}")
    if not (summary["low01PercentFps"] <= summary["low1PercentFps"] <= summary["averageFps"]):
        problems.append("lows above the average")
    steps = summary["startup"]
    if abs(sum(steps.values()) - summary["startupMs"]) > 0.1 * len(steps):
        problems.append(f"start-up steps {steps} do not add up to {summary['startupMs']} ms")
    if min(steps["windowAndContextMs"], steps["picturesMs"], steps["normalMapsMs"]) <= 0:
        problems.append(f"start-up steps not measured: {steps}")

    with open(os.path.join(folder, "frametimes.csv"), newline="") as f:
        rows = list(csv.reader(f))
    runs = result["runs"]
    if result["spread"]["runs"] != len(runs):
        problems.append(f"spread of {result['spread']['runs']} runs, {len(runs)} kept")
    if sum(r["summary"]["frames"] for r in runs) != summary["frames"]:
        problems.append("the runs' frames do not add up to the summary")
    spread = result["spread"]["averageFps"]
    if not (spread["low"] <= spread["mean"] <= spread["high"]):
        problems.append(f"whole-run interval {spread}")
    header = ["frame", "demo_time_s", "frame_ms", "segment", "run", "run_start_s"]
    if rows[0] not in (header, header + ["gpu_ms"]):
        problems.append(f"csv header {rows[0]}")
    rows = rows[1:]
    if len(rows) != summary["frames"]:
        problems.append(f"{len(rows)} csv rows for {summary['frames']} frames")
    known = {s["name"] for s in segments}
    frame, run = 0, 1
    for i, row in enumerate(rows, 1):
        if int(row[4]) == run + 1:
            frame, run = 0, run + 1
        frame += 1
        if int(row[0]) != frame or int(row[4]) != run or float(row[2]) < 0 or row[3] not in known:
            problems.append(f"csv row {i}: {row}")
            break
    if run != len(runs):
        problems.append(f"csv rows of {run} runs, {len(runs)} in result.json")
    # One start time per run, later for each later run.
    starts = [float(s) for _, s in sorted({(int(r[4]), r[5]) for r in rows})]
    if len(starts) != len(runs) or starts != sorted(set(starts)):
        problems.append(f"run start times {starts}")
    ms = sum(float(r[2]) for r in rows)
    if abs(ms / 1000 - summary["seconds"]) > 0.01:
        problems.append(f"csv frame times add up to {ms} ms, summary {summary['seconds']} s")

    with open(os.path.join(folder, "report.html")) as f:
        html = f.read()
    if "default-src 'none'" not in html:
        problems.append("report without its content policy")
    outside = re.findall(r'(?:src|href)\s*=\s*"(?!data:)[^"]*"|url\(', html)
    if outside:
        problems.append(f"report refers outside itself: {outside[:3]}")
    if html.count("<img") != len(segments):
        problems.append(f"{html.count('<img')} pictures for {len(segments)} segments")
    return problems


if __name__ == "__main__":
    found = main(sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    for problem in found:
        print(f"{sys.argv[2]}: {problem}")
    sys.exit(1 if found else 0)
