#!/usr/bin/env python3
# Checks raw 32-bit float mono audio (what SDL's disk audio driver writes) for a tone:
# the energy at the tone's frequency must stand well above that of nearby frequencies
# that no harmonic of it reaches. Prints the figures; exit 1 when the tone is missing.
import math
import struct
import sys


def goertzel_power(samples, rate, freq):
    w = 2.0 * math.pi * freq / rate
    c = 2.0 * math.cos(w)
    s1 = s2 = 0.0
    for x in samples:
        s0 = x + c * s1 - s2
        s2, s1 = s1, s0
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / max(1, len(samples)) ** 2


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: tone_check.py FILE.raw RATE_HZ TONE_HZ")
    path, rate, tone = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    data = open(path, "rb").read()
    n = len(data) // 4
    samples = struct.unpack("<%df" % n, data[: n * 4])
    if n < rate // 2:
        sys.exit("tone_check.py: only %d samples (%.2f s) of audio" % (n, n / rate))
    if any(math.isnan(x) or math.isinf(x) for x in samples):
        sys.exit("tone_check.py: the audio holds NaN or infinity")
    peak = max(abs(x) for x in samples)
    at_tone = goertzel_power(samples, rate, tone)
    # Off the tone and its harmonics, between them.
    others = [goertzel_power(samples, rate, f) for f in (tone * 0.7, tone * 0.85, tone * 1.2, tone * 1.45)]
    ratio = at_tone / max(1e-30, max(others))
    print("samples %d (%.2f s), peak %.3f, tone %.1f Hz power %.3g, nearby max %.3g, ratio %.1f"
          % (n, n / rate, peak, tone, at_tone, max(others), ratio))
    if peak > 1.0:
        sys.exit("tone_check.py: the audio clips (peak %.3f)" % peak)
    if ratio < 10.0:
        sys.exit("tone_check.py: no clear tone at %.1f Hz" % tone)


if __name__ == "__main__":
    main()
