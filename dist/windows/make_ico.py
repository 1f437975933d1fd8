#!/usr/bin/env python3
"""make_ico.py OUT.ico SIZE.png...: the icon's PNGs (square, up to 256 px) as one .ico file,
each size stored as its PNG, as Windows reads them since Vista."""
import struct
import sys


def png_side(data):
    if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        raise SystemExit(f'make_ico.py: not a PNG file')
    w, h = struct.unpack('>II', data[16:24])
    if w != h or w > 256:
        raise SystemExit(f'make_ico.py: {w} x {h}: an icon is square and at most 256 px')
    return w


def main():
    if len(sys.argv) < 3:
        raise SystemExit('usage: make_ico.py OUT.ico SIZE.png...')
    images = []
    for name in sys.argv[2:]:
        with open(name, 'rb') as f:
            data = f.read()
        images.append((png_side(data), data))
    header = struct.pack('<HHH', 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b''
    for side, data in images:
        # 0 stands for 256 in the one-byte width and height.
        entries += struct.pack('<BBBBHHII', side % 256, side % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], 'wb') as f:
        f.write(header + entries + b''.join(data for _, data in images))


main()
