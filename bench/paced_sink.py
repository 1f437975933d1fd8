#!/usr/bin/env python3
"""A sound card made of a FIFO: reads what SDL's disk audio driver writes into it at exactly
RATE bytes per wall second, as a device's clock would take it, and drops it. The pipe is made
as small as it goes (one page), so the writer is held to that pace with little in between.
It opens the FIFO again after every writer, until it is stopped. When the writer pauses (the
device resting in a silence), the card's clock starts again with the next bytes.

usage: bench/paced_sink.py FIFO RATE_BYTES_PER_S
"""
import fcntl
import os
import sys
import time

F_SETPIPE_SZ = 1031
GAP_S = 0.02  # a wait for the writer longer than this is a pause, not a late buffer

path, rate = sys.argv[1], float(sys.argv[2])
while True:
    fd = os.open(path, os.O_RDONLY)
    try:
        fcntl.fcntl(fd, F_SETPIPE_SZ, 4096)
    except OSError:
        pass
    t0 = time.monotonic()
    total = 0
    while True:
        want = int((time.monotonic() - t0) * rate) - total
        if want <= 0:
            time.sleep(0.001)
            continue
        asked = time.monotonic()
        chunk = os.read(fd, want)
        if not chunk:
            break
        # The writer paused (the program's sound device rests in a silence): a card that
        # ran dry starts again from the next bytes, it does not race to catch up.
        waited = time.monotonic() - asked
        if waited > GAP_S:
            t0 += waited
        total += len(chunk)
    os.close(fd)
