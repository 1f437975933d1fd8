#!/usr/bin/env python3
"""Writes won_then_lost_by_e.keys: places the keys of the won stage in chosen frames.

A rocket hits only when it is fired in the right frame, and a frame's moment follows
the modelled cost of everything drawn before it, so a change of the machine's costs
moves the frames. This finds the moments again by trial runs with the same seed:
X for the first hit, the XIA moved under the first bomb and a rocket that shoots it
down, X twice more, and the rocket that makes the fourth hit.

usage: place_won_keys.py BUILD/games/vantu6/vantu6   (then re-record the digests)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

SEED = 3
HERE = os.path.dirname(os.path.abspath(__file__))
TAIL = "+8000 q\nwait n\nwait Esc\nwait a b\n"


def run(binary, work, lines):
    keys = os.path.join(work, "k.txt")
    trace = os.path.join(work, "t.jsonl")
    with open(keys, "w") as f:
        f.write("wait Enter\n" + "".join(line + "\n" for line in lines) + TAIL)
    subprocess.run([binary, "--headless", "--skip-opening", "--seed", str(SEED), "--input", keys,
                    "--trace", trace, "--max-ms", "200000"], cwd=work,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    events = [json.loads(line) for line in open(trace)]
    frames = []
    for e in events:
        if e["ev"] == "phase" and e["name"] == "play" and frames:
            break
        if e["ev"] == "frame":
            frames.append(e)
    phases = [e["name"] for e in events if e["ev"] == "phase"]
    return frames, phases


def key_time(frames, index):
    """A moment that the keyboard step of frames[index] reads: inside the frame before it."""
    return "%.3f" % ((frames[index - 2]["t"] + frames[index - 1]["t"]) / 2)


def rocket_busy(frame):
    slot = frame["no_rock"]
    return frame["fire_anim"] or (0 <= slot <= 9 and frame["fire_on"][slot])


def place(binary, work):
    lines = []
    fs, _ = run(binary, work, lines)
    lines.append(key_time(fs, 15) + " X")
    fs, _ = run(binary, work, lines)
    release = next(i for i in range(16, len(fs)) if fs[i]["bomb_on"] == 1)
    steps = (fs[release]["bomb_x"] - fs[release]["tank_x"]) // 20
    for n in range(abs(steps)):
        lines.append(key_time(fs, release + 2 + n) + (" 6" if steps > 0 else " 4"))
    fs, _ = run(binary, work, lines)
    start = release + 3 + abs(steps)
    for f in range(start, start + 60):
        trial = lines + [key_time(fs, f) + " F"]
        fs2, _ = run(binary, work, trial)
        if max(x["egg_hit"] for x in fs2) > 0 and fs2[-1]["hit"] == 1:
            lines = trial
            break
    else:
        sys.exit("no rocket shoots the first bomb down")
    fs, _ = run(binary, work, lines)
    shot = next(i for i, x in enumerate(fs) if x["egg_hit"] > 0) + 5
    lines += [key_time(fs, shot) + " X", key_time(fs, shot + 3) + " X"]
    fs, _ = run(binary, work, lines)
    for f in range(shot + 8, min(shot + 300, len(fs))):
        if rocket_busy(fs[f - 1]):
            continue
        trial = lines + [key_time(fs, f) + " F"]
        fs2, phases = run(binary, work, trial)
        if "stage_won" in phases and fs2[-1]["hit"] == 4:
            return trial
    sys.exit("no rocket makes the fourth hit")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    work = tempfile.mkdtemp(prefix="vantu6-place-")
    try:
        shutil.copy(os.path.join(HERE, "..", "..", "aboutond.txt"), work)
        lines = place(os.path.abspath(sys.argv[1]), work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    # Snapshots: a rocket on its way, the final explosion, the "Stage Two" banner.
    lines.insert(4, "%.3f snap:rocket_up.png" % (float(lines[3].split()[0]) + 300))
    lines.append("%.3f snap:final_explosion.png" % (float(lines[-1].split()[0]) + 5000))
    lines.append("+4000 snap:stage_two.png")
    with open(os.path.join(HERE, "won_then_lost_by_e.keys"), "w") as f:
        f.write(
            "# A stage won, then a stage lost by e. First stage: X for the first hit, the XIA\n"
            "# under the first bomb and a rocket that shoots it down (\"Hit it !\"), X twice more,\n"
            "# and a rocket for the fourth hit; the final explosion, the stage-won sequence and\n"
            "# the summary follow. The continue prompt's y starts the second stage, in which e\n"
            "# sets the XIA burning until it is destroyed; n at the prompt goes back to the menu.\n"
            "# The stage's key times are placed by place_won_keys.py.\n"
            "seed %d\nwait Enter\n" % SEED)
        f.write("".join(line + "\n" for line in lines))
        f.write("wait snap:won_summary.png y\n+3000 e\n+4000 snap:burning.png\n"
                "wait snap:lost_summary.png n\nwait Esc\nwait snap:closing_text.png a b\n")


if __name__ == "__main__":
    main()
