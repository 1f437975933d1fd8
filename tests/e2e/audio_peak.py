#!/usr/bin/env python3
# The largest sample magnitude of raw 32-bit float mono audio (what SDL's disk audio
# driver writes) from second FROM_S on; prints it with four decimals.
import struct
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: audio_peak.py FILE.raw RATE_HZ FROM_S")
    path, rate, from_s = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    data = open(path, "rb").read()
    n = len(data) // 4
    samples = struct.unpack("<%df" % n, data[: n * 4])[int(from_s * rate):]
    print("%.4f" % max((abs(x) for x in samples), default=0.0))


main()
