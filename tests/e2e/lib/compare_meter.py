"""Compares a benchmark's frame times with an independent frame meter's
(MangoHud's per-frame log, or Mesa's overlay layer's): the meter logs every frame it sees (start-up,
warm-up, the timed run, the report's pictures), so the run's frames are
found in it at the offset where most frames agree. Then the run's average
fps must agree within 0.5 %, at least 90 % of its frames within 0.5 ms, and
p95 and p99 within 3 %. Prints one table line per call.

With --average-only only the average fps must agree and the rest is printed:
for a meter whose own stamp moves from frame to frame. MangoHud polls the
keyboard with an X round trip inside its glXSwapBuffers hook, before it
stamps the frame, so on a loaded X server it hands part of one frame's time
to the next (a pair of frames sums to the same time on both sides).

usage: compare_meter.py [--average-only] LABEL FRAMETIMES_CSV METER_CSV
"""
import csv
import math
import sys

MATCH_MS = 0.5
MIN_MATCHED = 0.90
FPS_TOLERANCE = 0.005
PERCENTILE_TOLERANCE = 0.03


def our_frames(path):
    with open(path) as f:
        return [float(row["frame_ms"]) for row in csv.DictReader(f) if row["run"] == "1"]


# The meters' columns of a frame's time, both in microseconds: MangoHud's
# "frametime", Mesa's overlay layer's "frame_timing(us)".
METER_COLUMNS = ("frametime", "frame_timing(us)")


def meter_frames(path):
    """Frame times in ms from a meter's log: the rows after its column header."""
    with open(path) as f:
        lines = f.read().splitlines()
    for at, line in enumerate(lines):
        names = [name.strip() for name in line.split(",")]
        for name in METER_COLUMNS:
            if name in names:
                column = names.index(name)
                return [float(l.split(",")[column]) / 1000.0 for l in lines[at + 1:] if l.strip()]
    raise SystemExit(f"{path}: none of the columns {METER_COLUMNS}")


def matched(ours, meter, offset):
    return sum(abs(o - meter[offset + i]) <= MATCH_MS for i, o in enumerate(ours))


def percentile(values, p):
    ordered = sorted(values)
    return ordered[max(1, math.ceil(p * len(ordered))) - 1]


def main(label, ours_path, meter_path, average_only=False):
    ours = our_frames(ours_path)
    meter = meter_frames(meter_path)
    if len(meter) < len(ours):
        raise SystemExit(f"{label}: the meter saw {len(meter)} frames, the run had {len(ours)}")
    offset = max(range(len(meter) - len(ours) + 1), key=lambda k: matched(ours, meter, k))
    theirs = meter[offset:offset + len(ours)]
    share = matched(ours, meter, offset) / len(ours)
    fps = (1000.0 * len(ours) / sum(ours), 1000.0 * len(theirs) / sum(theirs))
    p95 = (percentile(ours, 0.95), percentile(theirs, 0.95))
    p99 = (percentile(ours, 0.99), percentile(theirs, 0.99))
    print(f"{label}: {len(ours)} frames; fps {fps[0]:.2f} / meter {fps[1]:.2f}; "
          f"{100 * share:.1f} % within {MATCH_MS} ms; p95 {p95[0]:.2f} / {p95[1]:.2f} ms; "
          f"p99 {p99[0]:.2f} / {p99[1]:.2f} ms; first frame {ours[0]:.2f} / {theirs[0]:.2f} ms")
    problems = []
    if abs(fps[0] / fps[1] - 1) > FPS_TOLERANCE:
        problems.append("average fps")
    if not average_only and share < MIN_MATCHED:
        problems.append("frames matched")
    for name, (a, b) in (("p95", p95), ("p99", p99)):
        if not average_only and abs(a / b - 1) > PERCENTILE_TOLERANCE:
            problems.append(name)
    if problems:
        print(f"{label}: differs from the meter in: {', '.join(problems)}")
        return 1
    return 0


if __name__ == "__main__":
    arguments = sys.argv[1:]
    only = arguments[:1] == ["--average-only"]
    sys.exit(main(*arguments[only:], average_only=only))
