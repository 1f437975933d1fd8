// The demo corpus replayed: every demo of tests/demos/ must give the trace, the text
// output, the sound and the snapshots it gave when it was recorded; and a recording
// of each demo's run (--record) must replay to the same run, byte for byte.
//
// VANTU_DEMOS_RERECORD=1 writes the digests and golden traces anew (tests/demos/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>

#include "demo_corpus.h"
#include "harness.h"

namespace {

using demo_corpus::Demo;
using demo_corpus::Digests;

// The snapshot files a key script asks for (its snap:FILE tokens), in order.
std::vector<std::string> snaps_of(const std::string& keys) {
  std::vector<std::string> out;
  for (const std::string& raw : demo_corpus::lines_of(keys)) {
    // Cuts the comment off first, so a snap: token after # is not counted. With no # in the line,
    // find gives npos and substr keeps the whole line. For "wait snap:a.png # snap:b.png" only
    // a.png is returned.
    const std::string line = raw.substr(0, raw.find('#'));
    static const std::regex snap(R"((^|\s)snap:(\S+))");
    for (std::sregex_iterator m(line.begin(), line.end(), snap), end; m != end; ++m) out.push_back((*m)[2]);
  }
  return out;
}

// The trace is kept as text beside its digest, because a digest can only tell that two traces
// differ; the text is needed to find the first differing line and to write a new golden trace.
struct Replayed {
  harness::Run run;
  std::string trace_text;
  Digests digests;
};

// Runs the demo once and digests what it left in the run's own folder. The keys "trace", "stdout",
// "wav" and "snap FILE" are the names the .digest file is compared by, so renaming one here calls
// for a re-recording.
Replayed replay(const Demo& demo, const std::string& keys) {
  std::vector<std::string> args = demo.args;
  args.insert(args.end(), {"--wav", "demo.wav"});
  Replayed r;
  r.run = harness::run_vantu6(keys, args);
  r.trace_text = harness::read_file(r.run.dir + "/trace.jsonl");
  r.digests["trace"] = demo_corpus::fnv(r.trace_text);
  r.digests["stdout"] = demo_corpus::fnv(r.run.out);
  r.digests["wav"] = demo_corpus::fnv(harness::read_file(r.run.dir + "/demo.wav"));
  for (const std::string& file : snaps_of(keys))
    r.digests["snap " + file] = demo_corpus::picture_digest(r.run.dir + "/" + file);
  return r;
}

// What the corpus as a whole must pass through, gathered from the demos' runs, so that
// a re-recording after a change of pace cannot quietly lose a won stage or a shot bomb.
struct Coverage {
  // Labels gathered over all demos; a repeated one changes nothing. They must be spelled exactly
  // as in kCorpusMustShow, since the two are matched as plain strings.
  std::set<std::string> seen;

  void add(const harness::Run& run) {
    for (const std::string& p : harness::phases(run)) seen.insert("phase " + p);
    for (const std::string& a : harness::events(run, "attempt")) seen.insert("attempt " + harness::field(a, "message"));
    for (const std::string& f : harness::events(run, "frame")) {
      if (harness::num(f, "egg_hit") > 0) seen.insert("a bomb shot down");
      if (harness::num(f, "tank_en") >= 20) seen.insert("the shield spent");
      if (harness::num(f, "hit") >= 4) seen.insert("the fourth hit");
    }
    for (const std::string& k : harness::events(run, "key")) {
      // Only keys read through getche count as answers to the continue question. Any byte other
      // than y or Y is a no, so Esc or Enter counts as one too.
      if (harness::field(k, "call") != "getche") continue;
      const long b = harness::num(k, "byte");
      seen.insert(b == 'y' || b == 'Y' ? "continue: yes" : "continue: no");
    }
    const std::string info = harness::read_file(std::string(VANTU_SOURCE_DIR) + "/aboutond.txt");
    const std::string first_line = info.substr(0, info.find('\n'));
    // An empty first line must not count: find("") succeeds in any text, so every run would seem
    // to show the file.
    if (!first_line.empty() && run.out.find(first_line) != std::string::npos) seen.insert("the information file");
  }
};

const char* const kCorpusMustShow[] = {
    "phase opening", "phase lockon", "phase menu", "phase about", "phase stage_start", "phase play",
    "phase stage_won", "phase summary", "phase closing", "phase textmode", "phase end",
    "attempt Lock Fails", "attempt HIDDEN?", "attempt LOCKED", "a bomb shot down", "the shield spent",
    "the fourth hit", "continue: yes", "continue: no", "the information file",
};

// Only the exact value 1 turns re-recording on; unset, empty or "true" leaves the recorded files
// alone.
bool rerecording() {
  const char* v = std::getenv("VANTU_DEMOS_RERECORD");
  return v != nullptr && std::string(v) == "1";
}

TEST(Replay, TheCorpusIsThere) {
  const std::vector<Demo> demos = demo_corpus::list();
  // The other tests loop over this same list, so with no demos the byte-for-byte test would pass
  // having checked nothing.
  ASSERT_FALSE(demos.empty()) << "no demos in " << demo_corpus::demos_dir() << "/demos.txt";
  for (const Demo& d : demos) {
    const std::string keys = harness::read_file(demo_corpus::demos_dir() + "/" + d.name + ".keys");
    EXPECT_FALSE(keys.empty()) << d.name << ".keys";
    // The leading newline makes the search match only at a line's start, and so the seed must
    // stand below the first line: "# title\nseed 4" passes.
    EXPECT_NE(keys.find("\nseed "), std::string::npos) << d.name << ".keys must fix its seed";
  }
}

TEST(Replay, EveryDemoGivesItsRecordedRun) {
  Coverage coverage;
  for (const Demo& demo : demo_corpus::list()) {
    SCOPED_TRACE(demo.name);
    const std::string base = demo_corpus::demos_dir() + "/" + demo.name;
    const std::string keys = harness::read_file(base + ".keys");
    const Replayed got = replay(demo, keys);
    // A failed ASSERT leaves the whole test, so the demos after this one are not run and the
    // coverage is not judged.
    ASSERT_EQ(got.run.status, 0) << got.run.err;
    for (const auto& [what, digest] : got.digests) EXPECT_NE(digest, "unreadable") << what << " was not written";
    // Added before the re-recording branch, so a corpus just recorded anew must still show
    // everything in kCorpusMustShow.
    coverage.add(got.run);

    if (rerecording()) {
      std::ofstream(base + ".digest") << demo_corpus::digests_text(
          got.digests, "# Digests of the demo " + demo.name + " (FNV-1a 64; snapshots: width x height and RGB pixels).\n");
      ASSERT_TRUE(demo_corpus::gzip_file(base + ".trace.gz", got.trace_text));
      std::printf("re-recorded %s\n", demo.name.c_str());
      continue;
    }

    const Digests want = demo_corpus::read_digests(base + ".digest");
    ASSERT_FALSE(want.empty()) << base << ".digest is missing: re-record (tests/demos/README.md)";
    // The golden trace is unpacked only on a mismatch, to name the first differing line.
    // ADD_FAILURE does not stop the test, so the other digests are still compared.
    if (want.at("trace") != got.digests.at("trace")) {
      const auto golden = demo_corpus::lines_of(demo_corpus::gunzip_file(base + ".trace.gz"));
      ADD_FAILURE() << "the trace differs; "
                    << demo_corpus::first_difference(golden, demo_corpus::lines_of(got.trace_text));
    }
    for (const auto& [what, digest] : want) {
      if (what == "trace") continue;
      const auto found = got.digests.find(what);
      ASSERT_NE(found, got.digests.end()) << what << " is no longer taken";
      EXPECT_EQ(found->second, digest) << what << " differs (files kept in " << got.run.dir << ")";
    }
    // The loop above finds only recorded entries that are gone. The sizes catch the reverse: with
    // 3 recorded and 4 taken, a new snapshot has no digest yet.
    EXPECT_EQ(want.size(), got.digests.size()) << "the demo takes other snapshots than were recorded";
  }
  for (const char* what : kCorpusMustShow)
    EXPECT_TRUE(coverage.seen.count(what)) << "no demo shows " << what
                                           << " (after a change of pace: tests/demos/place_won_keys.py)";
}

// The --record file of a run, replayed with the same options, gives the same trace
// (with every tone change), text output, WAV file and snapshots, byte for byte.
TEST(Replay, ARecordingOfEachDemoReplaysByteForByte) {
  for (const Demo& demo : demo_corpus::list()) {
    SCOPED_TRACE(demo.name);
    const std::string keys = harness::read_file(demo_corpus::demos_dir() + "/" + demo.name + ".keys");
    const std::string rec_dir = harness::scratch_dir();
    // Both runs get these same options. The file names are relative, so each run writes into its
    // own folder and neither overwrites the other's files.
    std::vector<std::string> outputs = {"--trace-tones", "--wav", "run.wav", "--snap", "6000:mid.png",
                                        "--snap", "end:end.png"};
    std::vector<std::string> first_args = demo.args;
    first_args.insert(first_args.end(), outputs.begin(), outputs.end());
    first_args.insert(first_args.end(), {"--record", rec_dir + "/rec.keys"});
    const harness::Run first = harness::run_vantu6(keys, first_args);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string recording = harness::read_file(rec_dir + "/rec.keys");
    ASSERT_NE(recording.find("\nseed "), std::string::npos) << recording;

    // Starts again from demo.args, not first_args, so that the replay does not carry --record and
    // write over the recording.
    std::vector<std::string> replay_args = demo.args;
    replay_args.insert(replay_args.end(), outputs.begin(), outputs.end());
    const harness::Run again = harness::run_vantu6(recording, replay_args);
    ASSERT_EQ(again.status, 0) << again.err;
    // Two empty or very short traces would also be equal, so the run must first prove to be a real
    // one.
    EXPECT_GT(first.trace.size(), 100u);
    EXPECT_EQ(demo_corpus::first_difference(first.trace, again.trace), "");
    EXPECT_EQ(first.out, again.out);
    for (const char* file : {"run.wav", "mid.png", "end.png"}) {
      const std::string a = harness::read_file(first.dir + "/" + file);
      EXPECT_FALSE(a.empty()) << file;
      // Compared with == inside EXPECT_TRUE, so a failure prints the file's name and not the
      // binary contents of both files.
      EXPECT_TRUE(a == harness::read_file(again.dir + "/" + file)) << file << " differs";
    }
  }
}

}  // namespace
