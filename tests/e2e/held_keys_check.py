#!/usr/bin/env python3
# The keys of a trace across a hold (the Pause key, or the window inactive with
# pause-when-inactive): the game got Down before it and Up after it and nothing else,
# and the virtual time between them left out the seconds held on the wall clock.
# Usage: held_keys_check.py TRACE.jsonl WALL_MS HELD_MS
import json
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: held_keys_check.py TRACE.jsonl WALL_MS HELD_MS")
    trace, wall_ms, held_ms = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    keys = [e for e in map(json.loads, open(trace)) if e["ev"] == "key"]
    got = [e["byte"] for e in keys]
    # Down and Up as the PC gives them (0, 80 and 0, 72): a key that ended the hold, never.
    if got != [0, 80, 0, 72]:
        sys.exit("the game got the bytes %s, not Down and Up alone" % got)
    virtual_ms = keys[2]["t"] - keys[1]["t"]
    # Half a second of the hold may be lost to the keys' and the hold's own latencies.
    if virtual_ms > wall_ms - (held_ms - 500):
        sys.exit("%.0f virtual ms between the keys across %d wall ms with %d ms held" % (virtual_ms, wall_ms, held_ms))
    print("virtual %.0f ms between the keys, wall %d ms" % (virtual_ms, wall_ms))


main()
