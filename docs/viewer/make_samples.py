#!/usr/bin/env python3
"""Writes the two sample Cardfiles that the viewer's screenshots show.

people.crd is a Windows 3.0 Cardfile (MGC) with monochrome pictures on two
of its cards; garden.crd a Windows 3.1 Cardfile (RRG) whose card 'Rose'
holds a static colour picture (DIB) and whose card 'Plan' holds an embedded
object shown as a metafile. Both are laid out as Cardfile lays them out.
Run it in this folder.
"""
import math
import struct


def entry(offset, title):
    return b"\0" * 6 + struct.pack("<IB", offset, 0) + title.encode("cp1252").ljust(41, b"\0")


def laid_out(header, cards):
    offset = len(header) + 52 * len(cards)
    index, data = b"", b""
    for title, block in cards:
        index += entry(offset, title)
        data += block
        offset += len(block)
    return header + index + data


def text_part(text):
    raw = text.encode("cp1252")
    return struct.pack("<H", len(raw)) + raw


def mono(width, height, black):
    """Monochrome bits, rows from the top padded to 16 bits, 0 for black."""
    stride = (width + 15) // 16 * 2
    rows = b""
    for y in range(height):
        row = bytearray(b"\xFF" * stride)
        for x in range(width):
            if black(x, y):
                row[x // 8] &= ~(0x80 >> (x % 8)) & 0xFF
        rows += bytes(row)
    return rows


def house(x, y):
    w, h = 64, 48
    roof = y < 20 and abs(x - w // 2) <= y * 1.6 and abs(x - w // 2) >= y * 1.6 - 2
    walls = 20 <= y < h and (x in (8, 9, w - 10, w - 9) or y in (h - 2, h - 1, 20, 21)) and 8 <= x <= w - 9
    door = 30 <= y < h and 26 <= x <= 37 and (x in (26, 37) or y == 30)
    window = 26 <= y <= 34 and 44 <= x <= 52 and (x in (44, 48, 52) or y in (26, 30, 34))
    return roof or walls or door or window


def telephone(x, y):
    cx, cy = 24, 20
    r = math.hypot(x - cx, y - cy)
    dial = 13 <= r <= 15
    holes = any(math.hypot(x - (cx + 9 * math.cos(a)), y - (cy + 9 * math.sin(a))) <= 1.6
                for a in [k * math.pi / 5 for k in range(10)])
    return dial or holes or (y in (36, 37) and 4 <= x <= 44)


def mgc_picture(width, height, x, y, draw):
    bits = mono(width, height, draw)
    return struct.pack("<HHHHH", len(bits), width, height, x, y) + bits


def people():
    cards = [
        ("Babbage, Charles", mgc_picture(64, 48, 210, 4, house) +
         text_part("1 Dorset Street\r\nMarylebone\r\nLondon\r\n\r\nDifference Engine No. 2")),
        ("Curie, Marie", struct.pack("<H", 0) + text_part("Institut du Radium\r\nrue Pierre et Marie Curie\r\nParis")),
        ("Dürer, Albrecht", struct.pack("<H", 0) + text_part("Albrecht-Dürer-Platz\r\nNürnberg\r\n\r\nKupferstiche, 12 € das Blatt")),
        ("Lovelace, Ada", mgc_picture(48, 40, 220, 4, telephone) +
         text_part("Tel. 0171 555 1815\r\nSt James's Square\r\nLondon\r\n\r\nNotes on the Analytical Engine")),
        ("Noether, Emmy", struct.pack("<H", 0) + text_part("Bryn Mawr College\r\nPennsylvania")),
        ("Turing, Alan", struct.pack("<H", 0) + text_part("Hollymeade\r\nWilmslow, Cheshire")),
    ]
    return laid_out(b"MGC" + struct.pack("<H", len(cards)), cards)


def ole_string(text):
    raw = text.encode("latin-1") + b"\0"
    return struct.pack("<I", len(raw)) + raw


def rose_dib(width=56, height=48):
    """A 24-bit DIB, rows bottom up and padded to 32 bits: a rose."""
    stride = (width * 3 + 3) // 4 * 4
    rows = b""
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            dx, dy = x - width / 2, y - 18
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            petal = r < 15 + 3 * math.sin(5 * a)
            stem = abs(x - width / 2) < 1.5 and y > 30
            leaf = math.hypot(x - width / 2 - 7, y - 38) < 4
            if petal:
                shade = int(150 + 90 * math.cos(r / 3 + 3 * a))
                row += bytes((40, 20, max(0, min(255, shade))))
            elif stem or leaf:
                row += bytes((40, 140, 40))
            else:
                row += bytes((255, 255, 255))
        rows += bytes(row) + b"\0" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + rows


def rrg_object(obj, object_id, kind, rect):
    return (struct.pack("<HI", 1, object_id) + obj +
            struct.pack("<7H", 8, 16, rect[0], rect[1], rect[2], rect[3], kind))


def garden():
    dib = rose_dib()
    static = (struct.pack("<II", 0x0501, 3) + ole_string("DIB") +
              struct.pack("<III", 1482, 1270, len(dib)) + dib)
    metafile = (struct.pack("<hhhH", 8, 2000, 1000, 0) +
                struct.pack("<HHHIHIH", 1, 9, 0x300, 12, 0, 3, 0) + struct.pack("<IH", 3, 0))
    embedded = (struct.pack("<II", 0x0501, 2) + ole_string("PBrush") + ole_string("") + ole_string("") +
                struct.pack("<I", 4) + b"\0\0\0\0" +
                struct.pack("<II", 0x0501, 5) + ole_string("METAFILEPICT") +
                struct.pack("<III", 2000, 1000, len(metafile)) + metafile)
    cards = [
        ("Apple tree", struct.pack("<H", 0) + text_part("Pruned in February.\r\nCox's Orange Pippin")),
        ("Plan", rrg_object(embedded, 2, 0, (200, 8, 300, 60)) + text_part("The beds along the wall")),
        ("Rose", rrg_object(static, 1, 2, (220, 4, 276, 52)) +
         text_part("Rosa gallica\r\nFlowers in June,\r\ndeep red and scented.\r\n\r\nFeed in spring.")),
    ]
    return laid_out(b"RRG" + struct.pack("<IH", 2, len(cards)), cards)


if __name__ == "__main__":
    with open("people.crd", "wb") as f:
        f.write(people())
    with open("garden.crd", "wb") as f:
        f.write(garden())
