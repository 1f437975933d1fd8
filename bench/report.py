#!/usr/bin/env python3
"""The performance report: one table from every measurement of the program.

- a whole demo game headless (scripts/demos/game.keys), timed as a process, with its peak memory;
- the window under Xvfb through bench/window_pacing.sh (CPU at the menu and in play, wall against
  virtual time, present intervals, key arrival, start-up to first frame, audio), with the window
  process's peak memory sampled from /proc while it runs;
- the audio latency the window's sound stream is built with (read from platform/sdl/audio_out.h),
  and the key-to-sound time measured in the window through bench/audio_latency.sh;
- every Google Benchmark of vantu6_bench, one row each.

usage: bench/report.py [--build DIR] [--play-s N] [--runs N] [--no-window] [--no-micro]
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Table:
    def __init__(self):
        self.rows = []  # (figure, value, aim, verdict)

    def add(self, figure, value, aim="", verdict=""):
        self.rows.append((figure, value, aim, verdict))

    def print(self):
        head = ("figure", "value", "aim", "")
        widths = [max(len(str(r[i])) for r in self.rows + [head]) for i in range(4)]
        line = "+".join("-" * (w + 2) for w in widths)
        fmt = lambda r: " | ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip()
        print(fmt(head))
        print(line)
        for r in self.rows:
            print(fmt(r))


def verdict(ok):
    return "ok" if ok else "MISSED"


def wait4_rusage(proc):
    """Waits for proc and gives its own peak resident memory in KiB."""
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_maxrss


def headless_game(binary, runs, table):
    keys = os.path.join(SRC, "scripts", "demos", "game.keys")
    walls, rss, virtual_ms = [], [], None
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(SRC, "aboutond.txt"), work)
        for _ in range(runs):
            start = time.perf_counter()
            proc = subprocess.Popen([binary, "--headless", "--seed", "7", "--input", keys], cwd=work,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            err = proc.stderr.read().decode(errors="replace")
            rss.append(wait4_rusage(proc))
            walls.append(time.perf_counter() - start)
            if proc.returncode != 0:
                table.add("whole demo game, headless", "failed: " + err.strip()[-120:])
                return
            m = re.search(r"at (\d+) ms", err)
            if m:
                virtual_ms = int(m.group(1))
        # The fixed cost of a run: start the program, reach the menu, end at once.
        with open(os.path.join(work, "none.keys"), "w"):
            pass
        starts = []
        for _ in range(runs):
            start = time.perf_counter()
            subprocess.run([binary, "--headless", "--skip-opening", "--input", "none.keys"], cwd=work,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            starts.append(time.perf_counter() - start)
    if virtual_ms is None:
        table.add("whole demo game, headless", "no end time in its messages")
        return
    wall = statistics.median(walls)
    start_wall = statistics.median(starts)
    speed = virtual_ms / 1000 / wall
    table.add("whole demo game, headless: virtual s per wall s",
              "%.0f (%.1f s virtual in %.1f ms, median of %d runs, start-up included)"
              % (speed, virtual_ms / 1000, wall * 1000, runs), "> 1000", verdict(speed > 1000))
    if wall > start_wall:
        alone = virtual_ms / 1000 / (wall - start_wall)
        table.add("  the same without the program's start-up",
                  "%.0f (start-up to the menu and out: %.1f ms)" % (alone, start_wall * 1000), "> 1000", verdict(alone > 1000))
    table.add("peak memory, headless whole game", "%.1f MiB" % (max(rss) / 1024), "", "")


class PeakMemory(threading.Thread):
    """Samples VmHWM of every process running binary below pid until stopped."""

    def __init__(self, pid, binary):
        super().__init__(daemon=True)
        self.pid, self.binary, self.peak_kib, self.stop = pid, os.path.realpath(binary), 0, threading.Event()

    def below(self, pid):
        for _ in range(20):
            try:
                with open("/proc/%d/stat" % pid) as f:
                    pid = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                return False
            if pid == self.pid:
                return True
            if pid <= 1:
                return False
        return False

    def run(self):
        while not self.stop.is_set():
            for entry in os.listdir("/proc"):
                if not entry.isdigit():
                    continue
                pid = int(entry)
                try:
                    if os.path.realpath("/proc/%d/exe" % pid) != self.binary or not self.below(pid):
                        continue
                    with open("/proc/%d/status" % pid) as f:
                        for line in f:
                            if line.startswith("VmHWM:"):
                                self.peak_kib = max(self.peak_kib, int(line.split()[1]))
                except OSError:
                    continue
            self.stop.wait(0.2)


def window(binary, play_s, table):
    script = os.path.join(SRC, "bench", "window_pacing.sh")
    proc = subprocess.Popen(["bash", script, binary, str(play_s)], cwd=SRC,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    sampler = PeakMemory(proc.pid, binary)
    sampler.start()
    out = proc.communicate()[0].decode(errors="replace")
    sampler.stop.set()
    sampler.join()
    if proc.returncode == 77:
        table.add("window (Xvfb)", "skipped: " + out.strip().splitlines()[-1])
        return
    if proc.returncode != 0:
        table.add("window (Xvfb)", "failed: " + " / ".join(out.strip().splitlines()[-3:]))
        return

    def find(pattern):
        m = re.search(pattern, out)
        return m.groups() if m else None

    for label, key in (("menu waiting", "menu waiting"), ("in play", "play")):
        g = find(r"CPU, %s \((\d+) s\):\s+([\d.]+) %%" % re.escape(key))
        if g:
            cpu = float(g[1])
            table.add("window CPU, %s (%s s)" % (label, g[0]), "%.2f %% of one core" % cpu, "< 2 %", verdict(cpu < 2))
    g = find(r"wall ([\d.]+) ms, virtual ([\d.]+) ms, drift (-?[\d.]+) % \((\d+) re-anchors, ([\d.]+) ms given up\)")
    if g:
        drift = abs(float(g[2]))
        table.add("wall against virtual time over %.0f s of play" % (float(g[0]) / 1000),
                  "%.3f %% (%s re-anchors, %s ms given up)" % (drift, g[3], g[4]), "< 0.5 %", verdict(drift < 0.5))
    g = find(r"present intervals \(play\):\s+(\d+) frames, mean ([\d.]+) ms, max ([\d.]+) ms, median (\S+) ms, 99th (\S+) ms")
    if g:
        table.add("present intervals in play", "median %s ms, 99th %s ms, max %s ms (%s frames)" % (g[3], g[4], g[2], g[0]))
    for where in ("menu", "play"):
        g = find(r"key event to buffer \(%s\):\s+(\d+) keys, median (\S+) ms, max bin (\S+) ms" % where)
        if g:
            table.add("key event to type-ahead buffer, %s" % ("menu waiting" if where == "menu" else "in play"),
                      "median %s ms, max %s ms (%s keys)" % (g[1], g[2], g[0]))
    g = find(r"start-up to first frame:\s+([\d.]+) ms in the backend; launch to window found (\d+) ms")
    if g:
        table.add("start-up to first frame", "%s ms in the program; %s ms from launch to the window found" % g)
    g = find(r"audio callbacks \(play\):\s+(\d+), silent waits (\d+), jumps forward (\d+)")
    if g:
        table.add("audio callbacks in play", "%s; %s silent waits for the game, %s jumps forward" % g)
    else:
        g = find(r"audio callbacks \(play\):\s+(\d+), re-alignments (\d+)")
        if g:
            table.add("audio callbacks in play", "%s, re-aligned %s times" % g)
    if sampler.peak_kib:
        table.add("peak memory, window session", "%.1f MiB" % (sampler.peak_kib / 1024))


def audio_latency(table):
    """The delay the window's sound stream is built with, from the constants it uses."""
    try:
        with open(os.path.join(SRC, "platform", "sdl", "audio_out.h")) as f:
            text = f.read()
        rate = int(re.search(r"kRateHz = (\d+)", text).group(1))
        samples = int(re.search(r"kBufferSamples = (\d+)", text).group(1))
        behind_ms = int(re.search(r"kBehindNs = ([\d']+)", text).group(1).replace("'", "")) / 1e6
    except (OSError, AttributeError, ValueError):
        table.add("audio latency", "unknown (audio_out.h not as expected)")
        return
    buffer_ms = 1000 * samples / rate
    table.add("audio latency, tone call to the device",
              "%.0f ms (rendered %.0f ms behind virtual time + one %.0f ms buffer), plus the device's own" %
              (behind_ms + buffer_ms, behind_ms, buffer_ms), "", "")


def key_to_sound(binary, table):
    script = os.path.join(SRC, "bench", "audio_latency.sh")
    proc = subprocess.run(["bash", script, binary, "5"], cwd=SRC, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = proc.stdout.decode(errors="replace")
    m = re.search(r"(\d+) presses\): median ([\d.]+) to ([\d.]+) ms, max ([\d.]+) ms", out)
    if proc.returncode == 77:
        table.add("key to sound, window", "skipped: " + out.strip().splitlines()[-1])
    elif proc.returncode != 0 or not m:
        table.add("key to sound, window", "failed: " + " / ".join(out.strip().splitlines()[-2:]))
    else:
        table.add("key to sound, window (Esc at the menu to the closing's first tone)",
                  "median %s to %s ms, max %s ms (%s presses)" % (m.group(2), m.group(3), m.group(4), m.group(1)))


def micro(bench_binary, table):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        proc = subprocess.run([bench_binary, "--benchmark_out=" + out.name, "--benchmark_out_format=json"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if proc.returncode != 0:
            table.add("vantu6_bench", "failed: " + proc.stderr.decode(errors="replace").strip()[-120:])
            return
        data = json.load(open(out.name))
    for b in data.get("benchmarks", []):
        parts = ["%.3g %s" % (b["real_time"], b["time_unit"])]
        aim, ok = "", ""
        if "virtual_s" in b:
            parts.append("%.0f virtual s per s" % b["virtual_s"])
        for counter in ("items_per_second", "bytes_per_second", "audio_s_per_s"):
            if counter in b:
                value = b[counter]
                unit = {"items_per_second": "calls/s", "bytes_per_second": "B/s", "audio_s_per_s": "audio s per s"}[counter]
                parts.append("%.3g %s" % (value, unit))
        table.add("bench " + b["name"], ", ".join(parts), aim, ok)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(SRC, "build"))
    ap.add_argument("--play-s", type=int, default=int(os.environ.get("VANTU_BENCH_PLAY_S", "60")),
                    help="seconds of window play for the drift figure (default 60)")
    ap.add_argument("--runs", type=int, default=15, help="runs of the headless whole game (default 15)")
    ap.add_argument("--no-window", action="store_true", help="leave out the window figures")
    ap.add_argument("--no-micro", action="store_true", help="leave out vantu6_bench")
    a = ap.parse_args()
    binary = os.path.abspath(os.path.join(a.build, "games", "vantu6", "vantu6"))
    bench_binary = os.path.abspath(os.path.join(a.build, "bench", "vantu6_bench"))
    if not os.access(binary, os.X_OK):
        sys.exit("report: no program at %s (build it first)" % binary)
    if a.play_s < 15:
        sys.exit("report: --play-s wants at least 15 seconds (the CPU figure alone takes 10)")

    table = Table()
    headless_game(binary, a.runs, table)
    if not a.no_window:
        window(binary, a.play_s, table)
    audio_latency(table)
    if not a.no_window:
        key_to_sound(binary, table)
    if not a.no_micro and os.access(bench_binary, os.X_OK):
        micro(bench_binary, table)
    cpu = subprocess.run(["sh", "-c", "grep -m1 'model name' /proc/cpuinfo | cut -d: -f2"],
                         capture_output=True, text=True).stdout.strip()
    print("Vantu VI performance on %s (%d cores, load %.1f when done)" % (cpu, os.cpu_count(), os.getloadavg()[0]))
    table.print()


if __name__ == "__main__":
    main()
