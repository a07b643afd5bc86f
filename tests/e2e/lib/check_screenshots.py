"""Checks the screenshots in a run directory: no temporary file is left, and
every screenNNN.bmp is a whole 24-bit BMP (its size matches its header).
Prints how many there are; exits 1 on the first bad one."""
import pathlib
import struct
import sys

run = pathlib.Path(sys.argv[1])
partial = sorted(run.glob("*.partial"))
if partial:
    sys.exit(f"unfinished screenshot left: {partial[0].name}")
count = 0
for path in sorted(run.glob("screen*.bmp")):
    data = path.read_bytes()
    if len(data) < 54 or data[:2] != b"BM":
        sys.exit(f"{path.name}: not a BMP ({len(data)} bytes)")
    size, = struct.unpack_from("<I", data, 2)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) // 4 * 4
    if size != len(data) or len(data) != 54 + stride * height:
        sys.exit(f"{path.name}: {len(data)} bytes, header says {size}, {width}x{height}")
    count += 1
print(f"{count} whole screenshots")
