"""The main window's first complete picture, at scale 1 and at
QT_SCALE_FACTOR=2, compared byte for byte with the reference pictures in
tests/e2e/first_paint/ (scale1.png, scale2.png): start-up may get faster,
but what the user sees first must not change by one pixel.

Each scale runs on a private Xvfb (no window manager) with the pointer
parked outside the window; first_paint starts the program and writes the
first reading of the window's contents that then holds for 300 ms, the
start-up benchmark's "shown".

A picture that differs is written to <out folder>/first_paint_scale<N>.png
beside the report of how many pixels differ and where, for a human to set
against the reference.

When the window's look is changed on purpose, write new references with
    KILOVUE_UPDATE_FIRST_PAINT=1 ctest --preset asan -R first_paint_e2e
(or tools/update-first-paint), look at them, and commit them.

usage: first_paint_e2e.py <first_paint program> <kilovue program> <out folder>
"""
import os
import struct
import subprocess
import sys
import zlib

from xsession import Session, check, verdict

REFERENCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "first_paint")
AWAY = (5, 1015)  # a spot of the screen outside the window at either scale


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, maxval, rgb = data.split(maxsplit=4)
    assert magic == b"P6" and maxval == b"255", path
    return int(width), int(height), rgb


def write_png(path, width, height, rgb):
    """8-bit RGB, every row unfiltered: the writer and the reader below
    agree on that one form."""
    stride = 3 * width
    raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def read_png(path):
    """A PNG as write_png writes it: width, height and RGB bytes."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert (depth, colour, interlace) == (8, 2, 0), "%s: not 8-bit RGB" % path
    raw = zlib.decompress(b"".join(idat))
    stride = 3 * width
    rows = [raw[y * (stride + 1):(y + 1) * (stride + 1)] for y in range(height)]
    assert all(r[0] == 0 for r in rows), "%s: filtered rows (not written by write_png)" % path
    return width, height, b"".join(r[1:] for r in rows)


def differences(width, rgb, expected):
    """The number of differing pixels and their bounding box."""
    count, box = 0, None
    for i in range(0, min(len(rgb), len(expected)), 3):
        if rgb[i:i + 3] != expected[i:i + 3]:
            count += 1
            x, y = (i // 3) % width, (i // 3) // width
            box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y),
                                                   max(box[2], x), max(box[3], y))
    return count, box


def first_paint(tool, program, scale, ppm):
    session = Session(None)
    try:
        env = dict(session.env)
        if scale != 1:
            env["QT_SCALE_FACTOR"] = str(scale)
        session.move(*AWAY)
        subprocess.run([tool, ppm, os.path.abspath(program)], env=env, cwd=session.tmp,
                       check=True, timeout=120)
        return read_ppm(ppm)
    finally:
        session.close()


def main():
    tool, program, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    update = os.environ.get("KILOVUE_UPDATE_FIRST_PAINT") == "1"
    for scale in (1, 2):
        width, height, rgb = first_paint(tool, program, scale,
                                         os.path.join(out, "first_paint_scale%d.ppm" % scale))
        reference = os.path.join(REFERENCES, "scale%d.png" % scale)
        if update:
            write_png(reference, width, height, rgb)
            print("wrote %s (%d x %d)" % (reference, width, height))
            continue
        rw, rh, expected = read_png(reference)
        same = (rw, rh) == (width, height) and rgb == expected
        if not same:
            actual = os.path.join(out, "first_paint_scale%d.png" % scale)
            write_png(actual, width, height, rgb)
            count, box = differences(width, rgb, expected) if (rw, rh) == (width, height) \
                else (None, None)
            check(False, "scale %d: the first picture (%d x %d, in %s) is not the reference "
                  "(%d x %d, %s): %s pixels differ, within %s"
                  % (scale, width, height, actual, rw, rh, reference, count, box))
        else:
            print("scale %d: the first picture is the reference, %d x %d" % (scale, width, height))
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
