// The lock-on game: where a lock can succeed, what a hide does to the next attempt, how
// key bytes are taken, the lock sequence and the quote drawn from the generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "harness.h"
#include "png_snapshot.h"
#include "trace_query.h"

namespace {

struct Attempt {
  long StartX = 0;
  long hide = 0;
  std::string message;
  double t = 0;
};

std::vector<Attempt> attempts(const harness::Run& run) {
  std::vector<Attempt> out;
  for (const auto& l : harness::events(run, "attempt"))
    out.push_back({harness::num(l, "StartX"), harness::num(l, "hide"), harness::field(l, "message"), harness::t_ms(l)});
  return out;
}

// A key every step_ms from from_ms to to_ms: an attempt at almost every position of the glide.
// An attempt costs less than 25 ms of drawing, so the keys never pile up for good.
constexpr long kKeyStepMs = 25;
std::string dense_keys(long from_ms = 0, long to_ms = 40000, long step_ms = kKeyStepMs, const char* key = "a") {
  std::string s;
  for (long t = from_ms; t <= to_ms; t += step_ms) s += std::to_string(t) + " " + key + "\n";
  return s;
}

// What an attempt must show, from the position and the hide flag when the key was noticed.
std::string expected_message(long StartX, long hide) {
  const bool inside = StartX > 210 && StartX < 410;
  if (inside) return hide ? "HIDDEN!" : "LOCKED";
  return hide ? "HIDDEN?" : "Lock Fails";
}

std::vector<std::string> args(int seed, std::vector<std::string> extra = {}) {
  std::vector<std::string> a = {"--seed", std::to_string(seed), "--max-ms", "60000"};
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

// The generator the game runs on, to predict its draws from a seed.
struct Generator {
  std::uint32_t s;
  int rand() {
    s = s * 22695477u + 1u;
    return static_cast<int>((s >> 16) & 0x7fffu);
  }
};
int scaled(int raw, int n) { return static_cast<int>(static_cast<std::int32_t>(raw) * n / 32768); }

TEST(Lockon, KeyTypedDuringTheOpeningMissesAt500) {
  const auto run = harness::run_vantu6("100 a\n", args(1));
  const auto a = attempts(run);
  ASSERT_GE(a.size(), 1u) << run.err;
  EXPECT_EQ(a[0].StartX, 500);
  EXPECT_EQ(a[0].hide, 0);
  EXPECT_EQ(a[0].message, "Lock Fails");
  EXPECT_GE(a[0].t, harness::phase_t(run, "lockon"));
}

// An extended key is two bytes and so two attempts at one position, the second never hidden.
TEST(Lockon, ExtendedKeyIsTwoAttempts) {
  const auto run = harness::run_vantu6("100 Left\n", args(1));
  const auto a = attempts(run);
  ASSERT_EQ(a.size(), 2u) << run.err;
  for (const auto& at : a) {
    EXPECT_EQ(at.StartX, 500);
    EXPECT_EQ(at.message, "Lock Fails");
  }
}

// Over the glide of several seeds, with a key at nearly every frame: every attempt stands
// on a position the glide reaches and shows what its position and hide flag decide; the
// first success ends the game and its position lies in 212..404.
TEST(Lockon, AttemptsFollowPositionAndHide) {
  std::set<long> outside_seen;
  std::set<std::string> messages_seen;
  for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto run = harness::run_vantu6(dense_keys(), args(seed));
    const auto a = attempts(run);
    ASSERT_FALSE(a.empty()) << run.err;
    for (std::size_t n = 0; n < a.size(); n++) {
      const auto& at = a[n];
      EXPECT_EQ(((at.StartX % 6) + 6) % 6, 2) << "StartX " << at.StartX;
      EXPECT_GE(at.StartX, -4);
      EXPECT_LE(at.StartX, 644);
      EXPECT_EQ(at.message, expected_message(at.StartX, at.hide)) << "StartX " << at.StartX << " hide " << at.hide;
      // A frame always moves the target, so two attempts at one position have no frame
      // between them, and the first one cleared hide.
      if (n > 0 && a[n - 1].StartX == at.StartX) {
        EXPECT_EQ(at.hide, 0);
      }
      if (at.message != "LOCKED") outside_seen.insert(at.StartX);
      messages_seen.insert(at.message);
    }
    EXPECT_EQ(a.back().message, "LOCKED");
    EXPECT_GE(a.back().StartX, 212);
    EXPECT_LE(a.back().StartX, 404);
    EXPECT_GT(harness::phase_t(run, "menu"), a.back().t) << "the menu follows the lock";
  }
  // 410 is reached and counts as outside.
  EXPECT_TRUE(outside_seen.count(410));
  EXPECT_TRUE(outside_seen.count(644));
  EXPECT_TRUE(messages_seen.count("Lock Fails"));
}

// The glide as the game moves it: 6 pixels a frame from 500, turning past 640 and below 0,
// one random(100) a frame with a hide below 2.
struct GlideFrame {
  long StartX;
  bool hide;
};

std::vector<GlideFrame> model_glide(int seed, int frames = 3000) {
  Generator g{static_cast<std::uint32_t>(seed)};
  std::vector<GlideFrame> out = {{500, false}};  // index 0: before the first frame
  long x = 500;
  int dir = 0;
  for (int f = 0; f < frames; f++) {
    if (x > 640) dir = 1;
    if (x < 0) dir = 0;
    x += dir == 0 ? 6 : -6;
    out.push_back({x, scaled(g.rand(), 100) < 2});
  }
  return out;
}

// Places every attempt on a frame of the model: the earliest frame, not before the previous
// attempt's, that stands at its position (keys come often enough that the target cannot
// come back to a position between two attempts). The attempt's hide flag must say whether a
// hide event happened since the previous attempt. Returns the frame of the last attempt.
long match_glide(const std::vector<Attempt>& a, const std::vector<GlideFrame>& model) {
  std::size_t f = 0;
  for (std::size_t n = 0; n < a.size(); n++) {
    std::size_t g = f;
    while (g < model.size() && model[g].StartX != a[n].StartX) g++;
    EXPECT_LT(g, model.size()) << "attempt " << n << " at " << a[n].StartX << " is off the glide";
    if (g >= model.size()) return -1;
    bool hidden = false;
    for (std::size_t h = f + 1; h <= g; h++) hidden = hidden || model[h].hide;
    EXPECT_EQ(a[n].hide, hidden ? 1 : 0) << "attempt " << n << " at " << a[n].StartX << ", frame " << g;
    f = g;
  }
  return static_cast<long>(f);
}

TEST(Lockon, GlideAndHidesFollowTheGenerator) {
  // 12: no hide before the lock; 1: hides on the way; 44 and 70: hidden on entering the window.
  for (int seed : {1, 12, 44, 70}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto run = harness::run_vantu6(dense_keys(), args(seed));
    const auto a = attempts(run);
    ASSERT_FALSE(a.empty()) << run.err;
    EXPECT_GT(match_glide(a, model_glide(seed)), 60);
    EXPECT_EQ(a.back().message, "LOCKED");
  }
}

// Hidden inside the window with an extended key: the first byte shows "HIDDEN!" and clears
// the flag, the second locks at once at the same position.
TEST(Lockon, ExtendedKeyWhileHiddenInsideLocksOnItsSecondByte) {
  const auto run = harness::run_vantu6(dense_keys(0, 40000, 2 * kKeyStepMs, "Left"), args(44));
  const auto a = attempts(run);
  ASSERT_GE(a.size(), 2u) << run.err;
  const auto& last = a[a.size() - 1];
  const auto& before = a[a.size() - 2];
  EXPECT_EQ(before.message, "HIDDEN!");
  EXPECT_EQ(before.StartX, 404);
  EXPECT_EQ(last.message, "LOCKED");
  EXPECT_EQ(last.StartX, 404);
  EXPECT_EQ(last.hide, 0);
}

// The target keeps the radius 81 that the regrow loop ends with: a lock after a hide shows
// a target two pixels wider than a lock with no hide before it.
TEST(Lockon, RadiusIs81AfterAHide) {
  long width[2] = {0, 0};
  const int seeds[2] = {12, 1};  // 12: no hide before the lock; 1: hides on the way
  for (int n = 0; n < 2; n++) {
    SCOPED_TRACE("seed " + std::to_string(seeds[n]));
    const std::string keys = dense_keys();
    const auto first = harness::run_vantu6(keys, args(seeds[n]));
    const auto a = attempts(first);
    ASSERT_FALSE(a.empty()) << first.err;
    ASSERT_EQ(a.back().message, "LOCKED");
    // Halfway through the cross-hair, with the highlighted target on the screen.
    const std::string at = std::to_string(static_cast<long>(a.back().t) + 600);
    const auto run = harness::run_vantu6(keys, args(seeds[n], {"--snap", at + ":locked.png"}));
    const auto pic = harness::read_png(run.dir + "/locked.png");
    ASSERT_TRUE(pic.ok()) << run.err;
    const int cx = static_cast<int>(a.back().StartX);
    int left = cx, right = cx;
    for (int x = cx; x >= 0 && pic.index(x, 350) != 0; x--) left = x;
    for (int x = cx; x < 640 && pic.index(x, 350) != 0; x++) right = x;
    EXPECT_EQ(pic.index(left, 350), 15) << "white outline";
    width[n] = right - left;
  }
  EXPECT_EQ(width[1] - width[0], 2);
}

// Keys typed while the lock, fire and explosion sequence plays wait for the main menu;
// the ending takes only the key that started the lock.
TEST(Lockon, KeysTypedDuringTheLockReachTheMenu) {
  const std::string lead_in = dense_keys();
  const auto first = harness::run_vantu6(lead_in, args(3));
  const auto a = attempts(first);
  ASSERT_FALSE(a.empty()) << first.err;
  ASSERT_EQ(a.back().message, "LOCKED");
  const long lock_ms = static_cast<long>(a.back().t);

  // The same keys up to the lock, then Down and Enter while the cross-hair is drawn.
  std::string script;
  for (long t = 0; t <= lock_ms; t += kKeyStepMs) script += std::to_string(t) + " a\n";
  script += std::to_string(lock_ms + 500) + " Down\n" + std::to_string(lock_ms + 700) + " Enter\n";
  const auto run = harness::run_vantu6(script, args(3));
  const auto b = attempts(run);
  ASSERT_FALSE(b.empty()) << run.err;
  EXPECT_EQ(b.back().message, "LOCKED");
  EXPECT_EQ(b.back().t, a.back().t) << "the replay should lock at the same moment";
  EXPECT_EQ(harness::menu_results(run), (std::vector<long>{1}));
  EXPECT_GT(harness::phase_t(run, "menu"), lock_ms + 3000) << "the sequence plays out before the menu";
}

// A lock started by an extended key: the ending takes its first byte only, and the second
// reaches the main menu as a plain byte: Alt+F10's 113 is q there, Alt+1's 120 is x.
TEST(Lockon, SecondByteOfAnExtendedLockKeyReachesTheMenu) {
  const auto first = harness::run_vantu6(dense_keys(), args(3));
  const auto a = attempts(first);
  ASSERT_FALSE(a.empty()) << first.err;
  ASSERT_EQ(a.back().message, "LOCKED");
  // Once the keys typed during the opening are used up, each key is taken before the next
  // one comes: the lock is the last key typed before it.
  const long lock_key_ms = static_cast<long>(a.back().t) / kKeyStepMs * kKeyStepMs;

  const struct {
    const char* key;
    std::vector<long> results;
  } cases[] = {{"Alt+F10", {1}}, {"Alt+1", {999, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::string script;
    for (long t = 0; t < lock_key_ms; t += kKeyStepMs) script += std::to_string(t) + " a\n";
    script += std::to_string(lock_key_ms) + " " + c.key + "\n";
    // Only the menu after 999 needs a key of its own; then the closing's two bytes.
    if (c.results.size() > 1) script += "wait Esc\n";
    script += "wait Left\n";
    const auto run = harness::run_vantu6(script, args(3));
    const auto b = attempts(run);
    ASSERT_FALSE(b.empty()) << run.err;
    EXPECT_EQ(b.back().message, "LOCKED");
    EXPECT_EQ(b.back().t, a.back().t) << "the lock should come at the same moment";
    EXPECT_EQ(harness::menu_results(run), c.results) << run.err;
    EXPECT_EQ(harness::phases(run).back(), "end") << run.err;
  }
}

// The explosion grows the saucer by random(20) + 8 per step, each step drawing its colour
// with random(15) first; then random(15) + 1 picks the quote. Found in the tone trace and
// checked against the generator.
TEST(Lockon, ExplosionStepsAndQuoteFollowTheGenerator) {
  for (int seed : {1, 5, 11}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto run = harness::run_vantu6(dense_keys(), args(seed, {"--trace-tones", "--trace-text"}));
    ASSERT_FALSE(harness::events(run, "attempt").empty()) << run.err;
    // The explosion's tones: from the first 80 Hz after the lock to the silence after it.
    std::vector<long> radii;
    bool after_lock = false;
    for (const auto& l : run.trace) {
      const auto e = harness::ev(l);
      if (e == "attempt" && harness::field(l, "message") == "LOCKED") after_lock = true;
      if (!after_lock || e != "tone") continue;
      const long hz = harness::num(l, "hz");
      if (radii.empty() && hz != 80) continue;
      if (!radii.empty() && hz == 0) break;
      radii.push_back(hz);
    }
    ASSERT_GE(radii.size(), 30u);
    EXPECT_LT(radii.back(), 1100);

    // Find where in the generator's sequence the steps lie.
    Generator g{static_cast<std::uint32_t>(seed)};
    std::vector<int> raw(400000);
    for (int& v : raw) v = g.rand();
    long found = -1;
    for (std::size_t n = 0; n + 2 * radii.size() + 1 < raw.size(); n++) {
      bool match = true;
      for (std::size_t j = 0; j + 1 < radii.size() && match; j++)
        match = radii[j + 1] - radii[j] == scaled(raw[n + 2 * j + 1], 20) + 8;
      if (match) {
        found = static_cast<long>(n);
        break;
      }
    }
    ASSERT_GE(found, 0) << "explosion steps not found in the generator's sequence";
    // Before the explosion: one random(100) per frame of the glide and two draws per bullet hole.
    EXPECT_EQ(found, match_glide(attempts(run), model_glide(seed)) + 100);
    const std::size_t steps = radii.size();
    // The last step passes 1100: it is the one whose tone ended the list.
    EXPECT_GE(radii.back() + scaled(raw[found + 2 * steps - 1], 20) + 8, 1100);
    const int k = scaled(raw[found + 2 * steps], 15) + 1;
    const int last_color = scaled(raw[found + 2 * steps - 2], 15);

    struct Quote { const char* s; int y; };
    const Quote q = (k <= 2)   ? Quote{"It is just the beginning of a good day to die! - Ondo", 400}
                    : (k <= 6) ? Quote{"Try you best to find out me - Ondo", 400}
                    : (k == 9) ? Quote{"Vantu is the best series in this cool world - Ondo", 40}
                               : Quote{"It is Vantu VI by Ondo !", 240};
    const auto t = harness::texts(harness::in_phase(run, "lockon"));
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back().s, q.s) << "k = " << k;
    EXPECT_EQ(t.back().x, 320);
    EXPECT_EQ(t.back().y, q.y);
    EXPECT_EQ(t.back().font, 1);
    EXPECT_EQ(t.back().size, 3);
    EXPECT_EQ(t.back().color, last_color) << "the quote keeps the last explosion colour";
  }
}

// Each bullet hole draws its y offset, random(60), before its x offset, random(80): every
// hole the generator predicts in that order is black on the snapshot after the last hole,
// while the other order predicts holes the picture does not have.
TEST(Lockon, BulletHolesDrawTheirYOffsetFirst) {
  for (int seed : {12, 1}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string keys = dense_keys();
    const auto first = harness::run_vantu6(keys, args(seed, {"--trace-text"}));
    const auto a = attempts(first);
    ASSERT_FALSE(a.empty()) << first.err;
    ASSERT_EQ(a.back().message, "LOCKED");
    const long frames = match_glide(a, model_glide(seed));
    double oh_yeah_ms = -1;
    for (const auto& t : harness::texts(harness::in_phase(first, "lockon")))
      if (t.s == "OH!Yeah!" && oh_yeah_ms < 0) oh_yeah_ms = t.t;
    ASSERT_GT(oh_yeah_ms, 0);
    // Inside the last hole's 98 ms pause.
    const std::string at = std::to_string(static_cast<long>(oh_yeah_ms) - 20);
    const auto run = harness::run_vantu6(keys, args(seed, {"--snap", at + ":holes.png"}));
    const auto pic = harness::read_png(run.dir + "/holes.png");
    ASSERT_TRUE(pic.ok()) << run.err;

    Generator g{static_cast<std::uint32_t>(seed)};
    for (long n = 0; n < frames; n++) g.rand();
    int black_y_first = 0, black_x_first = 0;
    const int cx = static_cast<int>(a.back().StartX), cy = 350;
    for (int b = 0; b < 50; b++) {
      const int first_draw = g.rand(), second_draw = g.rand();
      // A point on the ring of radius 2 around the hole's centre.
      black_y_first += pic.index(cx + scaled(second_draw, 80) - 40 + 2, cy + scaled(first_draw, 60) - 30) == 0;
      black_x_first += pic.index(cx + scaled(first_draw, 80) - 40 + 2, cy + scaled(second_draw, 60) - 30) == 0;
    }
    EXPECT_EQ(black_y_first, 50);
    EXPECT_LT(black_x_first, 50) << "the picture cannot tell the two orders apart";
  }
}

// The glide's tones frame by frame: a tick (1500 then 3000 Hz) when StartX % 11 <= 2 before
// the move, a hide's falling sweep 80..19 Hz and rising 19..79 Hz (18 Hz and less change
// nothing), and silence before the target is drawn. With no key for 20 s the whole trace of
// tones must follow the model of the glide.
TEST(Lockon, TonesOfTicksAndHidesFollowTheGlide) {
  for (int seed : {1, 12}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto run = harness::run_vantu6("20000 a\n", args(seed, {"--trace-tones"}));
    std::vector<long> got;
    for (const auto& l : harness::only(harness::in_phase(run, "lockon"), "tone")) {
      const long hz = harness::num(l, "hz");
      if (got.empty() || got.back() != hz) got.push_back(hz);
    }
    std::vector<long> want = {0};  // silent when the game starts
    auto hear = [&want](long hz) {
      if ((hz > 18 || hz == 0) && want.back() != hz) want.push_back(hz);
    };
    const auto model = model_glide(seed, 150);
    for (std::size_t f = 1; f < model.size(); f++) {
      const long before_move = model[f - 1].StartX;
      if (before_move % 11 <= 2) {
        hear(1500);
        hear(3000);
      }
      if (model[f].hide) {
        for (long r = 80; r >= 6; r--) hear(r);
        for (long r = 5; r < 80; r += 2) hear(r);
      }
      hear(0);
    }
    want.erase(want.begin());
    ASSERT_GE(got.size(), want.size()) << run.err;
    got.resize(want.size());
    EXPECT_EQ(got, want);
  }
}

}  // namespace
