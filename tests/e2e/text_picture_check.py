#!/usr/bin/env python3
"""Does a window's picture show the text screen of a 720 x 400 snapshot?

Usage: text_picture_check.py WINDOW.png REF.png [REF.png ...]

The window (run with --scaling nearest, its 4:3 area the whole window) shows the
text screen scaled by nearest neighbour: each window pixel is the snapshot's pixel
under the window pixel's centre. Every window pixel is checked against that.
Prints the number of the first reference the window shows exactly and exits 0;
else prints the fewest pixels that differ and exits 1.
"""
import subprocess
import sys


def read(path):
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:  # P6 <w> <h> <max>, then one blank, then the pixels
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos:pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    return w, h, ppm[pos:pos + w * h * 3]


def expected(ref, ww, wh):
    """The window's picture, row by row, as nearest-neighbour scaling makes it."""
    rw, rh, rp = ref
    cols = [((2 * x + 1) * rw) // (2 * ww) for x in range(ww)]
    rows = {}
    out = []
    for y in range(wh):
        sy = ((2 * y + 1) * rh) // (2 * wh)
        if sy not in rows:
            line = rp[sy * rw * 3:(sy + 1) * rw * 3]
            rows[sy] = b"".join(line[3 * c:3 * c + 3] for c in cols)
        out.append(rows[sy])
    return out


def differing(window, ref):
    ww, wh, wp = window
    count = 0
    for y, want in enumerate(expected(ref, ww, wh)):
        got = wp[y * ww * 3:(y + 1) * ww * 3]
        if got != want:
            count += sum(1 for x in range(ww) if got[3 * x:3 * x + 3] != want[3 * x:3 * x + 3])
    return count


def main():
    window = read(sys.argv[1])
    best = None
    for n, path in enumerate(sys.argv[2:]):
        ref = read(path)
        if ref[0] != 720 or ref[1] != 400:
            print(f"{path} is {ref[0]} x {ref[1]}, not the text screen")
            return 2
        d = differing(window, ref)
        if d == 0:
            print(n)
            return 0
        best = d if best is None else min(best, d)
    print(f"none: {best} pixels differ at the least")
    return 1


if __name__ == "__main__":
    sys.exit(main())
