#!/usr/bin/env python3
"""Our pictures against Deark's, pixel for pixel (an oracle check, not run
in CI). Usage: deark_pictures.py TAVRIN_CLI DEARK WORKDIR CARDFILE...

Writes kinds.crd, an RRG file with a static picture of every bitmap kind,
then for it and each CARDFILE runs `tavrin-cli export pictures` and
`deark -od`, and compares the n-th picture of each: PNGs pixel for pixel
(a pixel that both leave transparent counts as equal whatever its colour),
metafiles byte for byte; a DIB that Deark writes as a .bmp file is made a
PNG by Deark's own BMP reader. Our metafiles' PNG drawings have no counterpart in
Deark, which writes only the .wmf, and are left out. Prints one line a
picture and a summary; exit 1 on any difference."""
import os, shutil, struct, subprocess, sys

cli, deark, work = map(os.path.abspath, sys.argv[1:4])
inputs = [os.path.abspath(p) for p in sys.argv[4:]]
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "fixtures", "cards"))
import make_fixtures as fx  # noqa: E402
sys.path.insert(0, here)
from png_pixels import png_pixels  # noqa: E402


# The kinds of picture, each a static object of its class.
PALETTE = [(0x0C, 0x22, 0x38), (0xC8, 0x64, 0x00), (0x01, 0x02, 0x03), (0x5A, 0xFA, 0x1E), (0x80, 0x80, 0x80)]


def pattern(width, height, colours):
    return [[(x * 3 + y * 5 + x * y) % colours for x in range(width)] for y in range(height)]


def packed(rows, bits, pad, bottom_up):
    width = len(rows[0])
    stride = (width * bits + pad * 8 - 1) // (pad * 8) * pad
    out = b""
    for row in (reversed(rows) if bottom_up else rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            bit = x * bits
            line[bit // 8] |= v << (8 - bits - bit % 8)
        out += bytes(line)
    return out


def ddb(rows, planes, bits, pointer, stride=None):
    width, height = len(rows[0]), len(rows)
    stride = stride or (width * bits + 15) // 16 * 2
    head = struct.pack("<HHHHBB", 0, width, height, stride, planes, bits) + (b"\0" * 4 if pointer else b"")
    if planes == 1:
        if bits == 32:
            return head + b"".join(bytes(c for v in row for c in (PALETTE[v][2], PALETTE[v][1], PALETTE[v][0], 0))
                                   for row in rows)
        return head + packed(rows, bits, 2, False)
    out = head
    for row in rows:
        for p in range(planes):
            line = bytearray(stride)
            for x, v in enumerate(row):
                if (v >> p) & 1:
                    line[x // 8] |= 0x80 >> (x % 8)
            out += bytes(line)
    return out


def table(n, triples=False):
    return b"".join(bytes((PALETTE[k % len(PALETTE)][2], PALETTE[k % len(PALETTE)][1], PALETTE[k % len(PALETTE)][0]))
                    + (b"" if triples else b"\0") for k in range(n))


def dib(rows, bits, compression=0, stream=None):
    width, height = len(rows[0]), len(rows)
    colours = len(PALETTE) if bits <= 8 else 0
    head = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(stream or b""), 0, 0, colours, 0)
    if stream is not None:
        return head + table(colours) + stream
    if bits <= 8:
        return head + table(colours) + packed(rows, bits, 4, True)
    out = b""
    for row in reversed(rows):
        line = b"".join(bytes((PALETTE[v][2], PALETTE[v][1], PALETTE[v][0])) + (b"\0" if bits == 32 else b"")
                        for v in row)
        out += line + b"\0" * ((-len(line)) % 4)
    return head + out


def rle(rows, bits):
    out = b""
    for r, row in enumerate(reversed(rows)):
        if r % 2:
            lit = bytes(row) if bits == 8 else bytes(
                (row[x] << 4) | (row[x + 1] if x + 1 < len(row) else 0) for x in range(0, len(row), 2))
            out += bytes((0, len(row))) + lit + b"\0" * (len(lit) % 2)
        else:
            x = 0
            while x < len(row):
                n = 1
                while x + n < len(row) and row[x + n] == row[x] and n < 255:
                    n += 1
                out += bytes((n, row[x] if bits == 8 else row[x] * 0x11))
                x += n
        out += b"\0\0"
    return out + b"\0\1"


def core(rows, bits):
    width, height = len(rows[0]), len(rows)
    return struct.pack("<IHHHH", 12, width, height, 1, bits) + table(1 << bits, True) + packed(rows, bits, 4, True)


mono = pattern(21, 5, 2)
sixteen = pattern(19, 6, 16)
portable = [[[0, 3, 7, 248, 250, 255][(x + y) % 6] for x in range(10)] for y in range(4)]
five = pattern(13, 6, 5)
KINDS = [
    ("01 BITMAP mono 14", "BITMAP", ddb(mono, 1, 1, True)),
    ("02 BITMAP 4 planes", "BITMAP", ddb(sixteen, 4, 1, True)),
    ("03 BITMAP 8 bits", "BITMAP", ddb(portable, 1, 8, True, stride=10)),
    ("04 BITMAP 32 bits", "BITMAP", ddb(pattern(5, 4, 5), 1, 32, True, stride=20)),
    ("05 DIB 1 bit", "DIB", dib(pattern(33, 3, 2), 1)),
    ("06 DIB 4 bits", "DIB", dib(pattern(11, 7, 5), 4)),
    ("07 DIB 8 bits", "DIB", dib(five, 8)),
    ("08 DIB 24 bits", "DIB", dib(pattern(5, 4, 5), 24)),
    ("09 DIB 32 bits", "DIB", dib(pattern(5, 4, 5), 32)),
    ("10 DIB RLE8", "DIB", dib(five, 8, 1, rle(five, 8))),
    ("11 DIB RLE4", "DIB", dib(pattern(11, 5, 5), 4, 2, rle(pattern(11, 5, 5), 4))),
    ("12 DIB core 8 bits", "DIB", core(pattern(5, 3, 5), 8)),
]


def kinds_file():
    cards = [(title, fx.rrg_data(b"", fx.static(cls, data), k + 1, fx.OBJECT_STATIC))
             for k, (title, cls, data) in enumerate(KINDS)]
    return fx.rrg(cards, len(cards))


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
kinds = os.path.join(work, "kinds.crd")
with open(kinds, "wb") as f:
    f.write(kinds_file())

same = differ = 0
for path in [kinds] + inputs:
    name = os.path.basename(path)
    ours_dir, deark_dir = os.path.join(work, "ours", name), os.path.join(work, "deark", name)
    os.makedirs(deark_dir)
    subprocess.run([cli, "export", "pictures", path, "-o", ours_dir], check=True, capture_output=True)
    subprocess.run([deark, "-q", "-od", deark_dir, path], check=True)
    ours = sorted(os.listdir(ours_dir))
    drawn = {n[:-4] + ".png" for n in ours if n.endswith(".wmf")}
    # Deark writes a DIB out as a .bmp file; its own BMP reader makes the PNG.
    for n in sorted(os.listdir(deark_dir)):
        if n.endswith(".bmp"):
            sub = os.path.join(deark_dir, n + ".d")
            os.makedirs(sub)
            subprocess.run([deark, "-q", "-od", sub, os.path.join(deark_dir, n)], check=True)
            made = sorted(os.listdir(sub))
            if len(made) == 1:
                os.replace(os.path.join(sub, made[0]), os.path.join(deark_dir, n[:-4] + ".png"))
    theirs = sorted(n for n in os.listdir(deark_dir) if n.endswith((".png", ".wmf")))
    pairs = []
    # Pictures with pictures, metafiles with metafiles, each in card order.
    for ext in (".png", ".wmf"):
        a_list = [n for n in ours if n.endswith(ext) and n not in drawn]
        b_list = [n for n in theirs if n.endswith(ext)]
        if len(a_list) != len(b_list):
            print(f"DIFFER {name}: {len(a_list)} {ext} of ours, {len(b_list)} of Deark's: {a_list} / {b_list}")
            differ += 1
        pairs += zip(a_list, b_list)
    for a, b in pairs:
        with open(os.path.join(ours_dir, a), "rb") as f:
            mine = f.read()
        with open(os.path.join(deark_dir, b), "rb") as f:
            other = f.read()
        if a.endswith(".wmf") or b.endswith(".wmf"):
            ok, why = mine == other, "bytes"
        else:
            wa, ha, pa = png_pixels(mine)
            wb, hb, pb = png_pixels(other)
            bad = [i for i, (p, q) in enumerate(zip(pa, pb)) if p != q and not (p[3] == 0 and q[3] == 0)]
            ok = (wa, ha) == (wb, hb) and not bad
            why = f"{wa}x{ha} / {wb}x{hb}" + (f", {len(bad)} pixels differ, first at {bad[0] % wa},{bad[0] // wa}: "
                                              f"{pa[bad[0]]} / {pb[bad[0]]}" if bad else "")
        print(("same  " if ok else "DIFFER"), name, a, "~", b, why)
        same += ok
        differ += not ok
print(f"deark pictures: {same} the same, {differ} different")
sys.exit(1 if differ else 0)
