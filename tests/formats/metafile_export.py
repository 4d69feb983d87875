#!/usr/bin/env python3
"""tavrin-cli export pictures on a card whose picture is a metafile: the
folder gets the metafile drawn as a PNG at its own size and the metafile's
own bytes as a .wmf. Usage: metafile_export.py TAVRIN_CLI FIXTURES WORKDIR.
The PNG is read back with zlib alone, pixel for pixel where the records put
their shapes."""
import os, shutil, struct, subprocess, sys

cli, fixtures, work = map(os.path.abspath, sys.argv[1:4])
sys.path.insert(0, fixtures)
import make_fixtures as fx  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_pixels import png_pixels  # noqa: E402

shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
os.chdir(work)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def rec(function, *words, extra=b""):
    return struct.pack("<IH", 3 + len(words) + len(extra) // 2, function) + struct.pack(f"<{len(words)}H", *words) + extra


# A window of 80 x 40 units: a red rectangle on its left half, a blue
# ellipse on its right, drawn without a pen.
records = (rec(0x020B, 0, 0) + rec(0x020C, 40, 80) +
           rec(0x02FC, 0, 0x00FF, 0x0000, 0) + rec(0x012D, 0) +   # red brush: object 0
           rec(0x02FA, 5, 0, 0, 0, 0) + rec(0x012D, 1) +          # no pen: object 1
           rec(0x041B, 40, 40, 0, 0) +                            # rectangle 0,0-40,40
           rec(0x02FC, 0, 0x0000, 0x00FF, 0) + rec(0x012D, 2) +   # blue brush: object 2
           rec(0x0418, 40, 80, 0, 40) +                           # ellipse 40,0-80,40
           rec(0x0000))
wmf = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(records)) // 2, 3, 8, 0) + records
picture = struct.pack("<hhhH", 8, 2117, 1058, 0) + wmf
card = fx.rrg_data(b"a drawing", fx.static("METAFILEPICT", picture), 1, fx.OBJECT_STATIC)
with open("drawing.crd", "wb") as f:
    f.write(fx.rrg([("Drawing", card)], 1))

r = subprocess.run([cli, "export", "pictures", "drawing.crd", "-o", "out"], capture_output=True)
check(r.returncode == 0, f"exit status {r.returncode}: {r.stderr.decode()}")
names = sorted(os.listdir("out")) if os.path.isdir("out") else []
check(names == ["Drawing.png", "Drawing.wmf"], f"files: {names}")
check(b"1 picture written to out as 2 files" in r.stdout + r.stderr, f"told: {(r.stdout + r.stderr).decode()!r}")

if "Drawing.wmf" in names:
    with open("out/Drawing.wmf", "rb") as f:
        check(f.read() == wmf, "the .wmf is the metafile's own bytes")

if "Drawing.png" in names:
    with open("out/Drawing.png", "rb") as f:
        width, height, pixels = png_pixels(f.read())
    rows = [pixels[y * width:(y + 1) * width] for y in range(height)]
    # Drawn at the window's extent, 80 x 40 pixels.
    check((width, height) == (80, 40), f"size {width} x {height}")
    if (width, height) == (80, 40):
        expected = {(20, 20): (255, 0, 0, 255), (2, 37): (255, 0, 0, 255),  # the rectangle
                    (60, 20): (0, 0, 255, 255),                            # the ellipse's centre
                    (42, 2): (0, 0, 0, 0), (78, 38): (0, 0, 0, 0)}         # its box's corners, transparent
        for (x, y), colour in expected.items():
            check(rows[y][x] == colour, f"pixel {x}, {y}: {rows[y][x]}, not {colour}")

print("metafile export:", "FAILED" if failures else "ok", len(failures))
sys.exit(1 if failures else 0)
