#!/usr/bin/env python3
"""The performance report: one table from every measurement of the program, each beside its aim.

- headless runs timed as processes, every configuration once per round and the rounds
  interleaved, so that the machine's other load falls on all of them alike: the whole demo game
  (scripts/demos/game.keys) plain and with --trace, --wav and both, each regression demo
  (tests/demos), and the fixed start-up (to the menu and out); medians with min-max;
- the same whole game in 1, 2, 4, 8 and all-cores processes at once: the machine's throughput;
- the same whole game as a video, WebM, MP4 and lossless at scale 1 and 2 (--video);
- the window under Xvfb through bench/window_pacing.sh (the game's CPU and the X server's at the
  menu and in play, threads, peak memory, launch to the first non-black pixel at the X server,
  wall against virtual time, present intervals, key arrival, every tone change's latency to
  its sound), once drawn by the CPU and once through OpenGL;
- key to sound in the window through bench/audio_latency.sh;
- the web build through bench/web_measure.mjs, when the web build is there;
- every Google Benchmark of vantu6_bench, one row each.

usage: bench/report.py [--build DIR] [--web-build DIR] [--play-s N] [--runs N] [--no-window]
                       [--no-opengl] [--no-web] [--no-micro] [--no-video] [--video-runs N]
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


def spread(values, fmt="%.1f"):
    """median (min-max)"""
    return (fmt + " (" + fmt + "-" + fmt + ")") % (statistics.median(values), min(values), max(values))


def run_quiet(args, cwd, env=None):
    """Runs a process with its output read and dropped; gives (status, stderr, wall s)."""
    start = time.perf_counter()
    proc = subprocess.Popen(args, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    _, err = proc.communicate()
    wall = time.perf_counter() - start
    return proc.returncode, err.decode(errors="replace"), wall


def wait4_rusage(proc):
    """Waits for proc and gives its own peak resident memory in KiB."""
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_maxrss


def last_trace_ms(path):
    with open(path, "rb") as f:
        f.seek(max(0, os.path.getsize(path) - 4096))
        line = f.read().decode(errors="replace").strip().splitlines()[-1]
    return float(re.match(r'\{"t":([\d.]+)', line).group(1))


def demos():
    """The regression demos: (name, key script, options)."""
    out = []
    with open(os.path.join(SRC, "tests", "demos", "demos.txt")) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                name, *opts = line.split()
                out.append((name, os.path.join(SRC, "tests", "demos", name + ".keys"), opts))
    return out


def headless(binary, runs, table, launcher=None):
    """Every headless configuration once per round, the rounds interleaved (through launcher when given)."""
    game = ["--headless", "--seed", "7", "--input", os.path.join(SRC, "scripts", "demos", "game.keys")]
    configs = [
        ("whole game", game, ">= 5000", 5000),
        ("whole game --trace", game + ["--trace", "t.jsonl"], "", None),
        ("whole game --trace --trace-tones --trace-text", game + ["--trace", "t.jsonl", "--trace-tones", "--trace-text"], "", None),
        ("whole game --wav", game + ["--wav", "w.wav"], ">= 2000", 2000),
        ("whole game --trace --wav", game + ["--trace", "t.jsonl", "--wav", "w.wav"], ">= 2000", 2000),
    ]
    for name, keys, opts in demos():
        configs.append(("demo " + name, ["--headless", "--input", keys] + opts, "", None))
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(SRC, "aboutond.txt"), work)
        with open(os.path.join(work, "none.keys"), "w"):
            pass
        start_args = ["--headless", "--skip-opening", "--input", "none.keys"]
        # Each configuration's virtual length, from a traced run's last line (the runs are exact).
        virtual_s = {}
        for name, args, _, _ in configs:
            traced = args if "--trace" in args else args + ["--trace", "len.jsonl"]
            status, err, _ = run_quiet([binary] + traced, work)
            if status != 0:
                table.add("headless " + name, "failed: " + err.strip()[-120:])
                return
            virtual_s[name] = last_trace_ms(os.path.join(work, traced[traced.index("--trace") + 1])) / 1000
        walls = {name: [] for name, _, _, _ in configs}
        starts, rss = [], []
        launcher_kib = None
        if launcher:
            # Every run started from the small launcher, the rounds interleaved: the wall
            # times and each child's own peak memory (a child of Python starts at Python's).
            cmd = [launcher, "--runs", str(runs), "--dir", work]
            for n, (_, args, _, _) in enumerate(configs):
                cmd += ["--", "c%d" % n, binary] + args
            cmd += ["--", "start", binary] + start_args
            proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            if proc.returncode != 0:
                table.add("headless runs", "failed: " + proc.stderr.decode(errors="replace").strip()[-120:])
                return
            for line in proc.stdout.decode().splitlines():
                f = line.split()
                if f[0] == "launcher":
                    launcher_kib = int(f[1])
                    continue
                wall, kib = float(f[2]) / 1000, int(f[3])
                if f[1] == "start":
                    starts.append(wall)
                    continue
                name = configs[int(f[1][1:])][0]
                walls[name].append(wall)
                if name == "whole game":
                    rss.append(kib)
        else:
            for _ in range(runs):
                for name, args, _, _ in configs:
                    walls[name].append(run_quiet([binary] + args, work)[2])
                t = time.perf_counter()
                proc = subprocess.Popen([binary] + start_args, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                proc.communicate()
                starts.append(time.perf_counter() - t)
                proc = subprocess.Popen([binary] + game, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                proc.stdout.read()
                proc.stderr.read()
                rss.append(wait4_rusage(proc))
    start_ms = [1000 * w for w in starts]
    for name, _, aim, floor in configs:
        speeds = [virtual_s[name] / w for w in walls[name]]
        ms = [1000 * w for w in walls[name]]
        value = "%s virtual s per wall s (%.1f s virtual in %s ms)" % (spread(speeds, "%.0f"), virtual_s[name], spread(ms))
        table.add("headless " + name, value, aim, verdict(statistics.median(speeds) >= floor) if floor else "")
        if name == "whole game":
            alone = [virtual_s[name] / (w - s) for w, s in zip(walls[name], starts) if w > s]
            if alone:
                table.add("  the same without the start-up", "%s virtual s per wall s" % spread(alone, "%.0f"))
    table.add("headless start-up (to the menu and out)", "%s ms" % spread(start_ms, "%.2f"), "<= 3 ms",
              verdict(statistics.median(start_ms) <= 3))
    if launcher_kib:
        table.add("headless peak memory, whole game", "%.1f MiB (largest of %d runs; started from a launcher of %.1f MiB)"
                  % (max(rss) / 1024, len(rss), launcher_kib / 1024))
    else:
        table.add("headless peak memory, whole game", "%.1f MiB (largest of %d runs, started from Python: at least Python's "
                  "own size; build bench/vantu6_launch for the program's own)" % (max(rss) / 1024, len(rss)))
    return virtual_s["whole game"]


def video(binary, game_virtual_s, runs, table):
    """The whole demo game as a video, each kind at scale 1 and 2, the rounds interleaved:
    virtual seconds of video per wall second, the CPU it took and the file's size."""
    game = ["--headless", "--seed", "7", "--input", os.path.join(SRC, "scripts", "demos", "game.keys")]
    configs = [
        ("WebM, scale 1", ["--video", "v.webm", "--video-scale", "1"], "", None),
        ("WebM, scale 2", ["--video", "v.webm", "--video-scale", "2"], ">= 20", 20),
        ("MP4, scale 1", ["--video", "v.mp4", "--video-scale", "1"], "", None),
        ("MP4, scale 2", ["--video", "v.mp4", "--video-scale", "2"], "", None),
        ("lossless, scale 1", ["--video", "v.mkv", "--video-lossless", "--video-scale", "1"], ">= 100", 100),
        ("lossless, scale 2", ["--video", "v.mkv", "--video-lossless", "--video-scale", "2"], "", None),
    ]
    walls = {name: [] for name, _, _, _ in configs}
    cpus = {name: [] for name, _, _, _ in configs}
    sizes = {}
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(SRC, "aboutond.txt"), work)
        for _ in range(runs):
            for name, args, _, _ in configs:
                t = time.perf_counter()
                proc = subprocess.Popen([binary] + game + args, cwd=work, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
                proc.stdout.read()
                err = proc.stderr.read()
                _, status, usage = os.wait4(proc.pid, 0)
                walls[name].append(time.perf_counter() - t)
                if os.waitstatus_to_exitcode(status) != 0:
                    table.add("video " + name, "failed: " + err.decode(errors="replace").strip()[-120:])
                    return
                cpus[name].append(usage.ru_utime + usage.ru_stime)
                sizes[name] = os.path.getsize(os.path.join(work, args[1]))
    for name, _, aim, floor in configs:
        speeds = [game_virtual_s / w for w in walls[name]]
        value = "%s virtual s per wall s, %s CPU s, %.1f MB" % (spread(speeds), spread(cpus[name]), sizes[name] / 1e6)
        table.add("video " + name, value, aim, verdict(statistics.median(speeds) >= floor) if floor else "")


def parallel(binary, game_virtual_s, table, rounds=3):
    """The whole game in k processes at once: virtual seconds per wall second, all of them together."""
    game = [binary, "--headless", "--seed", "7", "--input", os.path.join(SRC, "scripts", "demos", "game.keys")]
    cores = os.cpu_count() or 1
    levels = sorted({k for k in (1, 2, 4, 8) if k <= cores} | {cores})
    totals = {k: [] for k in levels}
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(SRC, "aboutond.txt"), work)
        for _ in range(rounds):
            for k in levels:
                t = time.perf_counter()
                procs = [subprocess.Popen(game, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE) for _ in range(k)]
                for p in procs:
                    p.communicate()
                wall = time.perf_counter() - t
                if any(p.returncode != 0 for p in procs):
                    table.add("headless throughput", "failed with %d processes" % k)
                    return
                totals[k].append(k * game_virtual_s / wall)
    for k in levels:
        per = [v / k for v in totals[k]]
        table.add("headless throughput, %d process%s at once" % (k, "" if k == 1 else "es"),
                  "%s virtual s per wall s in all (%s each)" % (spread(totals[k], "%.0f"), spread(per, "%.0f")))


def window(binary, play_s, table, opengl=False):
    """The window under Xvfb (bench/window_pacing.sh); through OpenGL with opengl."""
    script = os.path.join(SRC, "bench", "window_pacing.sh")
    env = dict(os.environ)
    label = "window"
    if opengl:
        env["SDL_RENDER_DRIVER"] = "opengl"
        label = "window through OpenGL"
    proc = subprocess.run(["bash", script, binary, str(play_s)], cwd=SRC, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = proc.stdout.decode(errors="replace")
    if proc.returncode == 77:
        table.add(label + " (Xvfb)", "skipped: " + out.strip().splitlines()[-1])
        return
    m = re.search(r"^RESULT (.*)$", out, re.M)
    if proc.returncode != 0 or not m:
        table.add(label + " (Xvfb)", "failed: " + " / ".join(out.strip().splitlines()[-3:]))
        return
    r = json.loads(m.group(1))
    both = lambda g, x: [a + b for a, b in zip(g, x)]
    menu, play = both(r["menu_cpu"], r["menu_x_cpu"]), both(r["play_cpu"], r["play_x_cpu"])
    windows = "median, min-max of %d windows of 5 s" % len(menu)
    table.add("%s CPU, menu waiting: game + X server" % label,
              "%s %% of one core (game %s, of it the main thread %s, the rest the sound device's; X server %s; %s)"
              % (spread(menu, "%.2f"), spread(r["menu_cpu"], "%.2f"), spread(r["menu_main_cpu"], "%.2f"),
                 spread(r["menu_x_cpu"], "%.2f"), windows),
              "< 0.5 %", verdict(statistics.median(menu) < 0.5))
    table.add("%s CPU, in play: game + X server" % label,
              "%s %% of one core (game %s, of it the main thread %s; X server %s)"
              % (spread(play, "%.2f"), spread(r["play_cpu"], "%.2f"), spread(r["play_main_cpu"], "%.2f"),
                 spread(r["play_x_cpu"], "%.2f")),
              "< 1 %", verdict(statistics.median(play) < 1))
    if r["first_pixel_ms"]:
        first = r["first_pixel_ms"]
        table.add("%s launch to the first non-black pixel at the X server" % label,
                  "%s ms (the window there at %s ms; %d launches)" % (spread(first), spread(r["first_window_ms"]), len(first)),
                  "< 100 ms", verdict(statistics.median(first) < 100))
    else:
        table.add("%s launch to the first non-black pixel" % label, "not measured (no bench/first_pixel: no X11 headers)")
    table.add("%s peak memory, threads" % label, "%.1f MiB, %d threads" % (r["peak_kib"] / 1024, r["threads"]),
              "< 40 MB", verdict(r["peak_kib"] * 1024 < 40e6))
    if opengl:
        return
    table.add("  start-up to the first present, the program's own note", "%.1f ms" % r["first_present_ms"])
    table.add("wall against virtual time over %.0f s of play" % (r["play_wall_ms"] / 1000),
              "%.3f %% (%d re-anchors, %.1f ms given up)" % (abs(r["drift_pct"]), r["reanchors"], r["given_up_ms"]),
              "< 0.5 %", verdict(abs(r["drift_pct"]) < 0.5))
    table.add("present intervals in play", "median %s ms, 99th %s ms, max %.0f ms (%d frames)"
              % (r["present_median_ms"], r["present_p99_ms"], r["present_max_ms"], r["presents"]))
    for where, key in (("menu waiting", "key_menu"), ("in play", "key_play")):
        n, med, top = r[key]
        table.add("key event to type-ahead buffer, " + where, "median %s ms, max %s ms (%d keys)" % (med, top, n))
    tones = r["tone_latency_ms"]
    callbacks, waits, jumps = r["audio"]
    if tones:
        p95 = sorted(tones)[min(len(tones) - 1, int(0.95 * len(tones)))]
        table.add("audio latency, tone change to the end of the callback that renders it (play)",
                  "median %.1f ms, 95th %.1f ms, max %.1f ms (%d changes; %d callbacks, %d silent waits, %d jumps forward)"
                  % (statistics.median(tones), p95, max(tones), len(tones), callbacks, waits, jumps),
                  "<= 15 ms", verdict(statistics.median(tones) <= 15))
    else:
        table.add("audio latency", "no tone change measured in play")


def web_figures(web_build, window):
    """bench/web_measure.mjs at a window (WxH[@RATIO][t]): its figures, or why there are none."""
    proc = subprocess.run(["node", os.path.join(SRC, "bench", "web_measure.mjs"), web_build, "10", window, "3"], cwd=SRC,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = proc.stdout.decode(errors="replace").strip().splitlines()
    if proc.returncode == 77:
        why = out[-1] if out else ""
        return None, "skipped: " + (why[len("skipped: "):] if why.startswith("skipped: ") else why)
    try:
        return json.loads(out[-1]), None
    except (IndexError, ValueError):
        return None, "failed: " + " / ".join(out[-3:])


def web(web_build, table):
    """The web build's figures (bench/web_measure.mjs), when it has been built: at a
    desktop's window and at a phone's (390 x 844 CSS px, 3 device pixels each, touch)."""
    site = os.path.join(web_build, "site")
    if not os.path.isdir(site) or shutil.which("node") is None:
        table.add("web build", "not measured (no %s, or no node)" % site)
        return
    f, why = web_figures(web_build, "1024x800")
    if f is None:
        table.add("web build", why)
        return
    table.add("web site size", "%s KB, %s KB gzipped (wasm %s KB, %s KB gzipped)"
              % (f.get("site_kb"), f.get("site_gzip_kb"), f.get("wasm_kb"), f.get("wasm_gzip_kb")),
              "< 1536 KB raw", verdict(f.get("site_kb", 1e9) < 1536))
    table.add("web load to first frame", "%s ms (page's clock), %s ms to the test's eye"
              % (f.get("first_frame_ms"), f.get("load_to_first_frame_ms")))
    table.add("web first frame from the cache (offline, a second visit)", "%s ms" % f.get("first_frame_cached_ms"))
    empty = f.get("cpu_empty_percent")
    table.add("web renderer CPU: empty page, menu waiting, in play", "%s, %s, %s %% of a core (median of %s)"
              % (empty, f.get("cpu_menu_percent"), f.get("cpu_play_percent"), f.get("runs")),
              "< empty + 5 %", verdict(max(f.get("cpu_menu_percent"), f.get("cpu_play_percent")) < empty + 5))
    table.add("  a bare canvas given the same rows at the same rate", "%s %% of a core (%s, %s puts a second of %s rows): "
              "the browser's share of play" % (f.get("cpu_canvas_percent"), f.get("screen"), f.get("play_puts_per_s"),
                                                f.get("play_rows_per_put")))
    own = f.get("cpu_page_own_percent")
    table.add("  the page's own share of play (play less the bare canvas)", "%s %% of a core" % own, "< 5 %",
              verdict(own is not None and own < 5))
    p, why = web_figures(web_build, "390x844@3t")
    if p is None:
        table.add("web at a phone's viewport", why)
        return
    table.add("web at a phone's viewport (390 x 844 @3, touch): CPU empty, menu, play",
              "%s, %s, %s %% of a core (the browser's share of play %s %%, the page's own %s %%)"
              % (p.get("cpu_empty_percent"), p.get("cpu_menu_percent"), p.get("cpu_play_percent"),
                 p.get("cpu_canvas_percent"), p.get("cpu_page_own_percent")),
              "< empty + 5 %", verdict(max(p.get("cpu_menu_percent"), p.get("cpu_play_percent")) < p.get("cpu_empty_percent") + 5))
    table.add("  first frame at the phone's viewport: loaded, from the cache", "%s ms, %s ms"
              % (p.get("first_frame_ms"), p.get("first_frame_cached_ms")))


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
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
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
    ap.add_argument("--web-build", default=os.path.join(SRC, "build-web"))
    ap.add_argument("--play-s", type=int, default=int(os.environ.get("VANTU_BENCH_PLAY_S", "60")),
                    help="seconds of window play for the drift figure (default 60)")
    ap.add_argument("--runs", type=int, default=11, help="interleaved rounds of the headless runs (default 11)")
    ap.add_argument("--no-window", action="store_true", help="leave out the window figures")
    ap.add_argument("--no-opengl", action="store_true", help="leave out the window drawn through OpenGL")
    ap.add_argument("--no-web", action="store_true", help="leave out the web build")
    ap.add_argument("--no-micro", action="store_true", help="leave out vantu6_bench")
    ap.add_argument("--no-video", action="store_true", help="leave out the videos of the whole game")
    ap.add_argument("--video-runs", type=int, default=3, help="interleaved rounds of the videos (default 3)")
    a = ap.parse_args()
    binary = os.path.abspath(os.path.join(a.build, "games", "vantu6", "vantu6"))
    bench_binary = os.path.abspath(os.path.join(a.build, "bench", "vantu6_bench"))
    if not os.access(binary, os.X_OK):
        sys.exit("report: no program at %s (build it first)" % binary)
    if a.play_s < 15:
        sys.exit("report: --play-s wants at least 15 seconds (the CPU figures alone take 15)")

    table = Table()
    load_before = os.getloadavg()[0]
    launcher = os.path.abspath(os.path.join(a.build, "bench", "vantu6_launch"))
    game_s = headless(binary, a.runs, table, launcher if os.access(launcher, os.X_OK) else None)
    if game_s:
        parallel(binary, game_s, table)
        if not a.no_video:
            video(binary, game_s, a.video_runs, table)
    if not a.no_window:
        window(binary, a.play_s, table)
        if not a.no_opengl:
            window(binary, 15, table, opengl=True)
        key_to_sound(binary, table)
    if not a.no_web:
        web(os.path.abspath(a.web_build), table)
    if not a.no_micro and os.access(bench_binary, os.X_OK):
        micro(bench_binary, table)
    cpu = subprocess.run(["sh", "-c", "grep -m1 'model name' /proc/cpuinfo | cut -d: -f2"],
                         capture_output=True, text=True).stdout.strip()
    print("Vantu VI performance on %s (%d cores, load %.1f before, %.1f when done)"
          % (cpu, os.cpu_count(), load_before, os.getloadavg()[0]))
    table.print()


if __name__ == "__main__":
    main()
