"""A PNG read back with zlib alone, for the tests that check the pictures
tavrin writes pixel for pixel without an image library."""
import struct
import zlib


def png_pixels(data):
    """Width, height and a list of RGBA tuples, rows from the top, of any
    non-interlaced PNG of 8 bits or fewer a sample."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, palette, trns = 8, b"", [], b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    assert depth <= 8 and interlace == 0, (depth, interlace)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    raw = zlib.decompress(idat)
    out, prior = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        f, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            if f == 1:
                cur[i] = (cur[i] + a) & 0xFF
            elif f == 2:
                cur[i] = (cur[i] + b) & 0xFF
            elif f == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        prior = cur
        for x in range(width):
            if depth == 8:
                s = cur[x * channels:(x + 1) * channels]
            else:
                bit = x * depth
                s = [(cur[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)]
            if colour == 3:
                r, g, b_ = palette[s[0]]
                out.append((r, g, b_, trns[s[0]] if s[0] < len(trns) else 255))
            elif colour in (0, 4):
                v = s[0] * 255 // ((1 << depth) - 1)
                alpha = s[1] if colour == 4 else 255
                out.append((v, v, v, alpha))
            elif colour == 2:
                out.append((s[0], s[1], s[2], 255))
            else:
                out.append(tuple(s))
    return width, height, out
