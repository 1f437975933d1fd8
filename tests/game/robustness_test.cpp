// Bad input and floods: a key flood that the type-ahead buffer bounds, and every kind
// of bad key-script line and every output that cannot be written (a clear message,
// status 2, nothing half-written).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "child_run.h"
#include "harness.h"

namespace {

std::set<std::string> files_in(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.insert(n);
    }
    closedir(d);
  }
  return names;
}

// Keys typed into the stage far faster than a frame can read them: `keys` of them
// spread over one second of virtual time, from 3 s after the menu's Enter; q two
// seconds later ends the stage run.
std::string flood_script(int keys) {
  std::string s = "seed 4\nwait Enter\n+3000 4\n";
  for (int n = 1; n < keys; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "+%.3f %c\n", 1000.0 / keys, n % 2 ? '6' : '4');
    s += line;
  }
  return s + "+2000 q\nwait n\nwait Esc\nwait a b\n";
}

TEST(KeyFlood, TheTypeAheadBufferDropsWhatItCannotHoldAndTheGameGoesOn) {
  constexpr int kKeys = 5000;
  const harness::Run run = harness::run_vantu6(flood_script(kKeys), {"--skip-opening", "--max-ms", "120000"});
  ASSERT_EQ(run.status, 0) << run.err;

  // Every flood key was either read by the stage or dropped at a full buffer: none is
  // lost otherwise and none read twice.
  long read = 0, dropped = 0, frames_in_flood = 0;
  double flood_start = -1, flood_end = -1;
  for (const std::string& line : run.trace) {
    const std::string ev = harness::field(line, "ev");
    const double t = std::stod(harness::field(line, "t"));
    if (ev == "key" && (harness::num(line, "byte") == '4' || harness::num(line, "byte") == '6')) {
      ++read;
      if (flood_start < 0) flood_start = t;
    } else if (ev == "dropped") {
      ++dropped;
      flood_end = t;
    } else if (ev == "frame" && flood_start >= 0 && (flood_end < 0 || t <= flood_end)) {
      ++frames_in_flood;
    }
  }
  EXPECT_EQ(read + dropped, kKeys);
  EXPECT_GT(dropped, kKeys / 2);
  // One key a frame is read while the flood lasts; after it, at most a full buffer (15).
  EXPECT_LE(read, frames_in_flood + 1 + 15) << "more keys read than the buffer could have held";
  // The game stays responsive: the q after the flood ended the stage and the summary came.
  const auto p = harness::phases(run);
  EXPECT_NE(std::find(p.begin(), p.end(), "summary"), p.end());
  EXPECT_EQ(p.back(), "end");
}

TEST(KeyFlood, MemoryStaysFlatUnderAFlood) {
  // The same run with 200 and with 20 000 flood keys: the larger flood may cost the
  // script's own lines, not a buffer or a trace that grows with every key.
  auto peak_kb = [](int keys) {
    const std::string dir = harness::scratch_dir();
    std::ofstream(dir + "/keys.txt") << flood_script(keys);
    child_run::Spec spec;
    spec.cwd = dir;
    spec.args = {"--headless", "--skip-opening", "--max-ms", "120000", "--input", dir + "/keys.txt"};
    const child_run::Result r = child_run::run(spec);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.max_rss_kb;
  };
  const long small = peak_kb(200);
  const long large = peak_kb(20000);
  EXPECT_GT(small, 0);
  EXPECT_LT(large - small, 16 * 1024) << "peak memory grew from " << small << " kB to " << large << " kB";
}

struct BadInput {
  const char* what;
  std::string script;               // the key script (keys.txt in the run's folder)
  std::vector<std::string> args;    // further options
  std::string message;              // a part of the one line on stderr
};

// Each case must end with status 2 and one line naming the file (and line), before the
// game starts, and leave no output behind: no trace, no snapshot, no recording, no
// temporary file.
TEST(BadInput, EveryBadLineAndEveryUnwritableOutputIsAUsageError) {
  const BadInput cases[] = {
      {"a line that starts with no time",
       "x Enter\n",
       {},
       "keys.txt:1: a line starts with a time (ms, +ms or wait), not 'x'"},
      {"a time and no key", "# a comment\n\n100\n", {}, "keys.txt:3: no key after the time '100'"},
      {"an unknown key name", "100 Entr\n", {}, "keys.txt:1: unknown key 'Entr'"},
      {"a control byte shown escaped", "100 \x01\x1b[2J\n", {}, "keys.txt:1: unknown key '\\x01\\x1b[2J'"},
      {"byte: out of range", "100 byte:256\n", {}, "keys.txt:1: unknown key 'byte:256'"},
      {"ext: not a number", "100 ext:x\n", {}, "keys.txt:1: unknown key 'ext:x'"},
      {"Alt+ with no letter or digit", "100 Alt+%\n", {}, "keys.txt:1: unknown key 'Alt+%'"},
      {"a bad relative time", "+abc x\n", {}, "keys.txt:1: bad relative time '+abc'"},
      {"a time with seven decimals", "1.2345678 x\n", {}, "keys.txt:1: bad time '1.2345678'"},
      {"a time going back", "500 x\r\n100 y\r\n", {}, "keys.txt:2: time before the previous line's time '100'"},
      {"a seed line without its number", "seed\n", {}, "keys.txt:1: a seed line is `seed N`"},
      {"a seed out of range", "seed 4294967296\n", {}, "keys.txt:1: bad seed (0..4294967295) '4294967296'"},
      {"a second seed line", "seed 1\nseed 2\n", {}, "keys.txt:2: a second seed line"},
      {"snap: with no file", "wait snap:\n", {}, "keys.txt:1: snap: needs a file name 'snap:'"},
      {"a script snapshot into no folder",
       "wait snap:nowhere/menu.png\n",
       {},
       "keys.txt:1: cannot write the snapshot nowhere/menu.png: no folder nowhere"},
      {"a script snapshot under a file", "wait snap:aboutond.txt/menu.png\n", {}, "no folder aboutond.txt"},
      {"a missing key script", "", {"--input", "no-such-keys.txt"}, "cannot read the key script no-such-keys.txt"},
      {"a folder as key script", "", {"--input", "."}, "cannot read the key script .: it is a folder"},
      {"a trace into no folder",
       "wait Esc\n",
       {"--trace", "nowhere/t.jsonl"},
       "cannot write the trace file nowhere/t.jsonl"},
      {"a trace onto a folder", "wait Esc\n", {"--trace", "."}, "cannot write the trace file .: it is a folder"},
      {"a WAV file into no folder", "wait Esc\n", {"--wav", "nowhere/a.wav"}, "nowhere/a.wav"},
      {"a WAV file onto a folder", "wait Esc\n", {"--wav", "."}, "."},
      {"a timed snapshot into no folder",
       "wait Esc\n",
       {"--snap", "100:nowhere/s.png"},
       "cannot write the snapshot nowhere/s.png"},
      {"an end snapshot onto a folder",
       "wait Esc\n",
       {"--snap", "end:."},
       "cannot write the snapshot .: it is a folder"},
      {"a recording into no folder",
       "wait Esc\n",
       {"--record", "nowhere/r.keys"},
       "cannot write the recording nowhere/r.keys"},
      {"a recording onto a folder", "wait Esc\n", {"--record", "."}, "cannot write the recording .: it is a folder"},
      {"a recording over the key script",
       "wait Esc\n",
       {"--record", "keys.txt"},
       "the recording keys.txt would overwrite the key script"},
      // Names from a shared script are shown escaped: no terminal title, no clipboard.
      {"a snapshot name that sets the terminal's title",
       "wait snap:nowhere/\x1b]0;owned\x07.png\n",
       {},
       "cannot write the snapshot nowhere/\\x1b]0;owned\\x07.png: no folder nowhere"},
      {"a snapshot name that writes the clipboard",
       "wait snap:\x1b]52;c;aGk=\x07/x.png\n",
       {},
       "no folder \\x1b]52;c;aGk=\\x07"},
      {"a 10 MB bad token, cut", "100 " + std::string(10 * 1024 * 1024, 'Q') + "\n", {}, "... (10485760 bytes)'"},
      // An empty file name is a mistake, not "no file".
      {"an empty key script name", "", {"--input", ""}, "--input wants a FILE, not an empty one"},
      {"an empty trace name", "wait Esc\n", {"--trace", ""}, "--trace wants a FILE, not an empty one"},
      {"an empty recording name", "wait Esc\n", {"--record", ""}, "--record wants a FILE, not an empty one"},
      {"an empty WAV file name", "wait Esc\n", {"--wav", ""}, "--wav wants a FILE, not an empty one"},
      // Key scripts are read from regular files and pipes only, and bounded.
      {"a device as key script",
       "",
       {"--input", "zero"},
       "cannot read the key script zero: it is a device, not a regular file or a pipe"},
      {"a key script over 16 MB",
       std::string(17 * 1024 * 1024, '#'),
       {},
       "cannot read the key script keys.txt: larger than 16 MB"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = harness::scratch_dir();
    std::ofstream(dir + "/keys.txt", std::ios::binary) << c.script;
    std::ofstream(dir + "/aboutond.txt") << "Our information file.\n";
    std::set<std::string> want = {"aboutond.txt", "keys.txt"};
    // A zero device of our own (only root may make one; the case then reads a missing file).
    if (::mknod((dir + "/zero").c_str(), S_IFCHR | 0444, makedev(1, 5)) == 0) {
      want.insert("zero");
    } else if (c.args.size() == 2 && c.args[1] == "zero") {
      continue;
    }
    // Every output the run could make, so that a half-written one shows; the case's
    // own option replaces the one of the same name.
    const std::vector<std::pair<std::string, std::string>> outputs = {
        {"--input", "keys.txt"}, {"--trace", "trace.jsonl"}, {"--record", "rec.keys"},
        {"--snap", "end:end.png"}, {"--wav", "run.wav"}};
    child_run::Spec spec;
    spec.cwd = dir;
    spec.args = {"--headless"};
    for (const auto& [option, value] : outputs)
      if (std::find(c.args.begin(), c.args.end(), option) == c.args.end()) spec.args.insert(spec.args.end(), {option, value});
    spec.args.insert(spec.args.end(), c.args.begin(), c.args.end());
    const child_run::Result run = child_run::run(spec);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    for (unsigned char ch : run.err) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << "a raw control byte";
    EXPECT_LT(run.err.size(), 1000u) << "a message must stay readable";
    EXPECT_EQ(files_in(dir), want) << "something was written";
  }
}

// A snapshot whose moment never came is named at the end of the run, escaped like
// every name from a script.
TEST(BadInput, ASnapshotNotTakenIsNamedEscaped) {
  const harness::Run run =
      harness::run_vantu6("99999999 snap:\x1b[2J\x1b]0;x\x07.png\n", {"--skip-opening", "--max-ms", "1000"});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(run.err.find("so \\x1b[2J\\x1b]0;x\\x07.png was not taken"), std::string::npos) << run.err;
  for (unsigned char ch : run.err) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << "a raw control byte";
}

}  // namespace
