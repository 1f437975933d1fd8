// The run as a video (--video), read back as a player reads it: the lossless video of the
// demo game has a frame at every refresh, each the snapshot of that moment (the text
// screen as the window shows it), and the WAV file's samples as its sound; the WebM and
// MP4 videos have the picture's size, the refresh rate, the run's length and sound where
// the run sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "harness.h"
#include "png_snapshot.h"
#include "video_reader.h"

namespace {

// Refresh k of the graphics mode, 59.94 Hz: k * 1000 / 59.94 ms, in whole ns rounded down.
std::uint64_t refresh_ns(std::uint64_t k) { return k * 1'000'000'000'000ULL / 59'940; }
// The first refresh at or after t_ns.
std::uint64_t refresh_at_or_after(std::uint64_t t_ns) {
  std::uint64_t k = t_ns / 16'683'350;  // a little below: refreshes are 16683350.0 ns apart and more
  while (refresh_ns(k) < t_ns) ++k;
  return k;
}
// The number of refreshes from time 0 up to and including end_ns.
std::uint64_t refreshes_until(std::uint64_t end_ns) { return refresh_at_or_after(end_ns + 1); }

// A time as --snap takes it: milliseconds with six decimals, exact to the ns.
std::string ms_text(std::uint64_t ns) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%" PRIu64 ".%06" PRIu64, ns / 1'000'000, ns % 1'000'000);
  return buf;
}

std::string demo(const char* name) {
  return harness::read_file(std::string(VANTU_SOURCE_DIR) + "/scripts/demos/" + name);
}

// The demo game, then two seconds of the text screen with its blink before its two keys.
std::string demo_game() { return demo("game.keys") + "wait snap:waiting.png\n+2000 a\n+100 b\n"; }

// The WAV file's samples (16-bit mono after the 44-byte header).
std::vector<std::int16_t> wav_samples(const std::string& path) {
  const std::string wav = harness::read_file(path);
  std::vector<std::int16_t> s(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
  if (!s.empty()) std::memcpy(s.data(), wav.data() + 44, s.size() * 2);
  return s;
}

// The virtual time of the first trace line of phase name, after the time after_ms.
double phase_ms(const harness::Run& run, const std::string& name, double after_ms = -1) {
  for (const std::string& line : harness::events(run, "phase"))
    if (harness::field(line, "name") == name && std::stod(harness::field(line, "t")) > after_ms)
      return std::stod(harness::field(line, "t"));
  ADD_FAILURE() << "no phase " << name;
  return 0;
}

// How far the picture differs from the snapshot: the pixels that differ, the first named.
std::string differences(const std::vector<std::uint32_t>& frame, int w, int h, const harness::Snapshot& shot) {
  if (!shot.ok()) return "no snapshot";
  if (shot.width != w || shot.height != h) return "a snapshot of another size";
  long differ = 0;
  std::string first;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t want = shot.rgb_at(x, y);
      const std::uint32_t got = frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x];
      if (want == got) continue;
      if (differ++ == 0) {
        char buf[96];
        std::snprintf(buf, sizeof buf, " (first at %d,%d: %06x, the snapshot %06x)", x, y, got, want);
        first = buf;
      }
    }
  return differ == 0 ? "" : std::to_string(differ) + " pixels differ" + first;
}

TEST(Video, TheLosslessVideoIsEveryRefreshsPictureAndTheWavFilesSound) {
  // Where the moments are, from a run of the same game.
  const harness::Run traced = harness::run_vantu6(demo_game(), {"--seed", "7"});
  ASSERT_EQ(traced.status, 0) << traced.err;
  struct Moment {
    const char* what;
    double at_ms;
    bool text_screen;
  };
  const double play = phase_ms(traced, "play");
  const Moment moments[] = {
      {"the opening's title card", phase_ms(traced, "opening") + 500, false},
      {"the lock-on game", phase_ms(traced, "lockon") + 3000, false},
      {"the menu", phase_ms(traced, "menu") + 40, false},
      {"the stage in play", play + 3000, false},
      {"the UFO's final explosion and crash", phase_ms(traced, "stage_won") + 1500, false},
      {"the closing credits", phase_ms(traced, "closing") + 4000, false},
      {"the text screen", phase_ms(traced, "textmode") + 1500, true},
  };
  std::vector<std::string> args = {"--seed", "7", "--video", "game.mkv", "--video-lossless", "--video-scale", "1",
                                   "--wav", "game.wav"};
  std::set<int> keep;
  std::vector<int> frame_of;
  for (const Moment& m : moments) {
    const std::uint64_t k = refresh_at_or_after(static_cast<std::uint64_t>(m.at_ms * 1e6));
    frame_of.push_back(static_cast<int>(k));
    keep.insert(static_cast<int>(k));
    args.push_back("--snap");
    args.push_back(ms_text(refresh_ns(k)) + ":frame" + std::to_string(k) + ".png");
  }
  const harness::Run run = harness::run_vantu6(demo_game(), args);
  ASSERT_EQ(run.status, 0) << run.err;
  const harness::VideoFile video = harness::read_video(run.dir + "/game.mkv", keep);
  ASSERT_TRUE(video.opened) << video.error;
  EXPECT_EQ(video.video_codec, "ffv1");
  EXPECT_EQ(video.audio_codec, "flac");
  EXPECT_EQ(video.width, 640);
  EXPECT_EQ(video.height, 480);
  EXPECT_EQ(video.rate_num * 50, video.rate_den * 2997) << video.rate_num << "/" << video.rate_den;

  // A frame at every refresh from time 0 to the end of the run, which the WAV file's
  // length gives to within a sample (a refresh inside that sample could go either way).
  const std::vector<std::int16_t> wav = wav_samples(run.dir + "/game.wav");
  ASSERT_GT(wav.size(), 48'000u * 40);
  const std::uint64_t end_low = (wav.size() - 1) * 1'000'000'000ULL / 48'000 + 1;
  const std::uint64_t end_high = wav.size() * 1'000'000'000ULL / 48'000;
  const auto frames = static_cast<std::uint64_t>(video.frames);
  EXPECT_TRUE(frames >= refreshes_until(end_low) && frames <= refreshes_until(end_high))
      << frames << " frames for a run of " << wav.size() << " samples";
  // Each frame at its refresh's time (the container counts in ms).
  for (std::size_t k = 0; k < video.frame_pts_ms.size(); k += 97)
    EXPECT_NEAR(static_cast<double>(video.frame_pts_ms[k]), static_cast<double>(refresh_ns(k)) / 1e6, 1.0) << k;

  ASSERT_EQ(video.kept.size(), keep.size());
  for (std::size_t m = 0; m < std::size(moments); ++m) {
    SCOPED_TRACE(moments[m].what);
    const int k = frame_of[m];
    const auto& frame = video.kept[static_cast<std::size_t>(std::distance(keep.begin(), keep.find(k)))];
    const std::string shot_file = run.dir + "/frame" + std::to_string(k) + ".png";
    const harness::Snapshot shot = moments[m].text_screen ? harness::window_picture_of(shot_file, 640, 480)
                                                         : harness::read_png(shot_file);
    if (moments[m].text_screen) {
      ASSERT_EQ(harness::read_png(shot_file).width, 720) << "not the text screen";
    }
    EXPECT_EQ(differences(frame, 640, 480, shot), "") << "frame " << k;
  }

  // The sound track is the WAV file's samples, one for one.
  ASSERT_EQ(video.samples_s16.size(), wav.size());
  std::size_t first_differing = wav.size();
  for (std::size_t i = 0; i < wav.size() && first_differing == wav.size(); ++i)
    if (video.samples_s16[i] != wav[i]) first_differing = i;
  EXPECT_EQ(first_differing, wav.size()) << "the sound differs from sample " << first_differing;
}

TEST(Video, TheDemoGamesVideoEndsOnThePictureTheRunEndsWith) {
  // The demo game as it is: the closing prints its text screen a few ms after the last
  // refresh and the run ends there, waiting for a key. The window shows that picture at
  // its next refresh; the video has one frame more for it, with silence to its end.
  const harness::Run run =
      harness::run_vantu6(demo("game.keys"), {"--seed", "7", "--video", "game.mkv", "--video-lossless", "--video-scale",
                                              "1", "--wav", "game.wav", "--snap", "end:end.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  const harness::VideoFile video = harness::read_video(run.dir + "/game.mkv");
  ASSERT_TRUE(video.opened) << video.error;
  ASSERT_EQ(video.last.size(), 2u);
  ASSERT_EQ(harness::read_png(run.dir + "/end.png").width, 720) << "the run did not end on the text screen";
  const harness::Snapshot shot = harness::window_picture_of(run.dir + "/end.png", 640, 480);
  EXPECT_EQ(differences(video.last[1], 640, 480, shot), "") << "the last frame is not the picture the run ended with";
  EXPECT_NE(differences(video.last[0], 640, 480, shot), "") << "the frame before it has it already: no case here";

  // Every refresh up to the end, then the next one.
  const std::vector<std::int16_t> wav = wav_samples(run.dir + "/game.wav");
  ASSERT_GT(wav.size(), 48'000u * 40);
  const std::uint64_t end_low = (wav.size() - 1) * 1'000'000'000ULL / 48'000 + 1;
  const std::uint64_t end_high = wav.size() * 1'000'000'000ULL / 48'000;
  const auto frames = static_cast<std::uint64_t>(video.frames);
  EXPECT_TRUE(frames >= refreshes_until(end_low) + 1 && frames <= refreshes_until(end_high) + 1)
      << frames << " frames for a run of " << wav.size() << " samples";
  // The WAV file's samples, then silence to the last frame's end.
  const auto track_end = static_cast<std::size_t>(std::ceil(static_cast<double>(refresh_ns(frames)) * 48'000 / 1e9));
  ASSERT_EQ(video.samples_s16.size(), track_end);
  ASSERT_GT(track_end, wav.size());
  EXPECT_TRUE(std::equal(wav.begin(), wav.end(), video.samples_s16.begin())) << "the sound differs from the WAV's";
  EXPECT_TRUE(std::all_of(video.samples_s16.begin() + static_cast<std::ptrdiff_t>(wav.size()), video.samples_s16.end(),
                          [](std::int16_t v) { return v == 0; }))
      << "sound after the run's end";
}

// The loudness of the sound in windows of 50 ms, in dB below full scale (-200 for silence).
std::vector<double> loudness(const std::vector<float>& samples, std::size_t skip = 0) {
  constexpr std::size_t kWindow = 2400;
  std::vector<double> db;
  for (std::size_t at = skip; at + kWindow <= samples.size(); at += kWindow) {
    double sum = 0;
    for (std::size_t i = at; i < at + kWindow; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / kWindow);
    db.push_back(rms < 1e-10 ? -200 : 20 * std::log10(rms));
  }
  return db;
}

TEST(Video, TheWebmAndMp4VideosHaveTheSizeTheRateTheLengthAndTheSound) {
  // The opening's first 20 s: silence, the title's tones, silence, the lock-on's tones.
  struct Case {
    const char* file;
    const char* scale;
    int width;
    const char* video_codec;
    const char* audio_codec;
  };
  const Case cases[] = {
      {"run.webm", "1", 640, "vp9", "opus"},
      {"run.mp4", "2", 1280, "h264", "aac"},
  };
  // The same run with no video: making one changes nothing of the game.
  const harness::Run plain =
      harness::run_vantu6(demo("game.keys"), {"--seed", "7", "--max-ms", "20000", "--wav", "run.wav"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const harness::Run run =
        harness::run_vantu6(demo("game.keys"), {"--seed", "7", "--max-ms", "20000", "--video", c.file,
                                                "--video-scale", c.scale, "--wav", "run.wav"});
    ASSERT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.trace, plain.trace) << "the video changed the run";
    EXPECT_EQ(harness::read_file(run.dir + "/run.wav"), harness::read_file(plain.dir + "/run.wav"));
    const harness::VideoFile video = harness::read_video(run.dir + "/" + c.file);
    ASSERT_TRUE(video.opened) << video.error;
    EXPECT_EQ(video.video_codec, c.video_codec);
    EXPECT_EQ(video.audio_codec, c.audio_codec);
    EXPECT_EQ(video.width, c.width);
    EXPECT_EQ(video.height, c.width * 3 / 4);
    ASSERT_GT(video.rate_den, 0);
    EXPECT_NEAR(static_cast<double>(video.rate_num) / video.rate_den, 59.94, 0.001);
    const std::vector<std::int16_t> wav16 = wav_samples(run.dir + "/run.wav");
    const double run_s = static_cast<double>(wav16.size()) / 48'000;
    // A frame at every refresh of the run, and one more when the run ended on a picture
    // made after the last (20 s in, the stage moves between refreshes); the video lasts
    // as long as its frames.
    EXPECT_NEAR(video.frames, run_s * 59.94 + 1, 1.5) << "the run lasted " << run_s << " s";
    EXPECT_NEAR(video.duration_s, video.frames / 59.94, 1 / 59.94) << video.frames << " frames";
    EXPECT_EQ(video.sample_rate_hz, 48'000);

    // Silent where the run is silent, the tones where they sound, at about their level:
    // windows whose neighbours are alike (an edge may move by the codec's few ms).
    std::vector<float> wav(wav16.begin(), wav16.end());
    for (float& s : wav) s /= 32768.0f;
    const std::vector<double> want = loudness(wav);
    const std::vector<double> got = loudness(video.samples);
    ASSERT_GE(got.size() + 2, want.size());
    int silent = 0, sounding = 0;
    for (std::size_t i = 1; i + 1 < want.size() && i + 1 < got.size(); ++i) {
      const bool quiet = want[i - 1] < -100 && want[i] < -100 && want[i + 1] < -100;
      const bool loud = want[i - 1] > -40 && want[i] > -40 && want[i + 1] > -40;
      if (quiet) {
        ++silent;
        EXPECT_LT(got[i], -60) << "sound in a silent window at " << i * 50 << " ms";
      } else if (loud) {
        ++sounding;
        EXPECT_NEAR(got[i], want[i], 6) << "at " << i * 50 << " ms";
      }
    }
    EXPECT_GT(silent, 40);
    EXPECT_GT(sounding, 100);
  }
}

TEST(Video, TheXiasDestructionIsInTheLosslessVideoAsTheSnapshotsHaveIt) {
  // The destruction demo: the XIA breaking up (the report in the message strip), then sinking.
  const std::vector<std::string> demo_args = {"--seed", "5", "--skip-opening"};
  std::vector<std::string> args = demo_args;
  args.push_back("--trace-text");
  const harness::Run traced = harness::run_vantu6(demo("destruction.keys"), args);
  ASSERT_EQ(traced.status, 0) << traced.err;
  double damn_ms = -1;
  for (const std::string& line : harness::events(traced, "text"))
    if (damn_ms < 0 && harness::field(line, "s").rfind("Damn!", 0) == 0) damn_ms = std::stod(harness::field(line, "t"));
  ASSERT_GT(damn_ms, 0) << "the XIA was never out of control";
  const double moments_ms[] = {damn_ms + 300, damn_ms + 1500, damn_ms + 3000};
  args = demo_args;
  for (const char* a : {"--video", "xia.mkv", "--video-lossless", "--video-scale", "1", "--max-ms"}) args.push_back(a);
  args.push_back(std::to_string(static_cast<long>(moments_ms[2]) + 100));
  std::set<int> keep;
  for (const double ms : moments_ms) {
    const std::uint64_t k = refresh_at_or_after(static_cast<std::uint64_t>(ms * 1e6));
    keep.insert(static_cast<int>(k));
    args.push_back("--snap");
    args.push_back(ms_text(refresh_ns(k)) + ":frame" + std::to_string(k) + ".png");
  }
  const harness::Run run = harness::run_vantu6(demo("destruction.keys"), args);
  ASSERT_EQ(run.status, 3) << run.err;
  const harness::VideoFile video = harness::read_video(run.dir + "/xia.mkv", keep);
  ASSERT_TRUE(video.opened) << video.error;
  ASSERT_EQ(video.kept.size(), keep.size());
  std::size_t n = 0;
  for (const int k : keep) {
    const harness::Snapshot shot = harness::read_png(run.dir + "/frame" + std::to_string(k) + ".png");
    EXPECT_EQ(differences(video.kept[n++], 640, 480, shot), "") << "frame " << k;
  }
}

}  // namespace
