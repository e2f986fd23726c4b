// The synthesizer's songs and sounds: repeatable, of the right length and level, all installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "content/synth/clip_cache.h"
#include "content/synth/install_sounds.h"
#include "content/synth/synth.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/player/finish_mix.h"

namespace bb::synth {
namespace {

struct Level {
  double peak = 0, rms = 0;
};

// Over every frame, held or streamed.
Level level_of(const AudioClip& c) {
  double sum = 0, peak = 0;
  std::vector<int16_t> chunk(4096 * static_cast<size_t>(c.channels));
  size_t values = 0;
  for (size_t at = 0, n; (n = c.read(at, 4096, chunk.data())) > 0; at += n)
    for (size_t i = 0; i < n * static_cast<size_t>(c.channels); ++i, ++values) {
      const double v = std::abs(chunk[i] / 32768.0);
      peak = std::max(peak, v);
      sum += v * v;
    }
  return {peak, std::sqrt(sum / static_cast<double>(std::max<size_t>(1, values)))};
}

const char* const kSongs[] = {"Blue Groove Deluxe - Harbortone", "Dub1", "Dub2", "Dub3", "Dub4"};
const char* const kSounds[] = {"Crash Hit", "Jump", "Click", "Coin", "Boost", "Drop", "Gravity", "Explode",
                               "Laser", "Ring", "BoostSFx", "MissionComplete", "ShotSfx", "Swoosh", "Fall",
                               "DropKill", "ButtonTap", "Enter1", "Point 8Bit", "Portal", "TapCollide"};

TEST(Synth, RendersTheSameBytesEveryTime) {
  for (const std::string& name : clip_names()) {
    if (song_info(name)) continue;
    EXPECT_EQ(pcm_hash(*make_clip(name)), pcm_hash(*make_clip(name))) << name;
  }
  // One whole song twice (each takes about a second), and the shared copy matches a fresh one.
  auto a = make_clip("Dub3");
  auto b = make_clip("Dub3");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(pcm_hash(*a), pcm_hash(*b));
  EXPECT_EQ(pcm_hash(*a), pcm_hash(*load_clip("Dub3")));
  EXPECT_NEAR(a->length(), song_info("Dub3")->length, 1e-3);
}

TEST(Synth, SongsAreWholePiecesOfASteadyTempoAtAGoodLevel) {
  prefetch_songs();  // the loads below race the background loader for the same songs
  std::set<uint64_t> hashes;
  for (const char* name : kSongs) {
    const auto info = song_info(name);
    ASSERT_TRUE(info) << name;
    EXPECT_GE(info->length, 60.0) << name;
    EXPECT_LE(info->length, 150.0) << name;
    EXPECT_GE(info->bpm, 100.0) << name;
    EXPECT_LE(info->bpm, 160.0) << name;
    // The music fills the song: its bars end within a few seconds of the clip's end.
    const double music = info->bars * info->beats_per_bar * 60.0 / info->bpm;
    EXPECT_GT(music, info->length - 6.0) << name;

    const auto clip = load_clip(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_TRUE(clip->streamed()) << name << ": read from the disk cache as it plays";
    EXPECT_EQ(clip->channels, 2);
    EXPECT_NEAR(clip->length(), info->length, 1e-3) << name;
    const Level l = level_of(*clip);
    EXPECT_LT(l.peak, 0.98) << name;  // headroom: nothing hits the rails
    EXPECT_GT(l.peak, 0.6) << name;
    EXPECT_GT(l.rms, 0.1) << name;
    EXPECT_LT(l.rms, 0.3) << name;
    hashes.insert(pcm_hash(*clip));
  }
  EXPECT_EQ(hashes.size(), std::size(kSongs));
  EXPECT_FALSE(song_info("Jump"));
  EXPECT_FALSE(song_info("Dub5"));
}

TEST(Synth, SoundsAreShortAudibleAndInstalledByName) {
  Engine engine;
  LogCapture log;
  install_sounds(engine.resources());
  for (const char* name : kSounds) {
    auto clip = engine.resources().get<AudioClip>(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_TRUE(clip->valid());
    EXPECT_LE(clip->length(), 2.0f) << name;
    const Level l = level_of(*clip);
    EXPECT_GT(l.peak, 0.3) << name;
    EXPECT_LT(l.peak, 0.98) << name;
    EXPECT_EQ(engine.resources().get<AudioClip>(name), clip);  // made once, shared
  }
  for (const char* name : kSongs) EXPECT_TRUE(engine.resources().get<AudioClip>(name)) << name;
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(engine.resources().get<AudioClip>("Nope"), nullptr);
  EXPECT_EQ(load_clip("Nope"), nullptr);
}

// RMS of a mono clip from `from` to `to` seconds, optionally above `high_pass_hz` (one pole).
double rms_of(const AudioClip& c, double from, double to, float high_pass_hz = 0) {
  const size_t a = static_cast<size_t>(from * c.sample_rate);
  const size_t b = std::min(c.samples.size(), static_cast<size_t>(to * c.sample_rate));
  const double k = high_pass_hz > 0 ? 1.0 - std::exp(-2.0 * 3.14159265 * high_pass_hz / c.sample_rate) : 0.0;
  double low = 0, sum = 0;
  for (size_t i = 0; i < c.samples.size() && i < b; ++i) {
    const double x = c.samples[i] / 32768.0;
    low += k * (x - low);
    if (i >= a) sum += (x - low) * (x - low);
  }
  return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, b - std::min(a, b))));
}

TEST(Synth, TheSoundsThatEndARunSitInTheMix) {
  // The crash: an impact as loud as the songs (within 3 dB of their RMS), over within 0.6 s.
  double quietest = 1, loudest = 0;
  for (const char* name : kSongs) {
    const double rms = level_of(*load_clip(name)).rms;
    quietest = std::min(quietest, rms);
    loudest = std::max(loudest, rms);
  }
  const auto crash = make_clip("Crash Hit");
  const double hit = rms_of(*crash, 0, 0.3);
  EXPECT_LT(hit, loudest * 1.41);
  EXPECT_GT(hit, quietest / 1.41);
  EXPECT_LE(crash->length(), 0.6f);
  EXPECT_LT(rms_of(*crash, 0.4, 0.6), hit * 0.1);  // the body has died away by 0.4 s

  // The finish: above 300 Hz, as mixed, the fanfare is 8 dB or more over the ducked impact and
  // whoosh that start with it, and it starts once the impact's transient is past.
  const auto fanfare = make_clip("MissionComplete"), whoosh = make_clip("BoostSFx");
  const double heard = rms_of(*fanfare, 0, 1.2, 300);
  EXPECT_GT(heard, 2.5 * game::kFinishImpactVolume * rms_of(*crash, 0, 1.2, 300));
  EXPECT_GT(heard, 2.5 * game::kFinishWhooshVolume * rms_of(*whoosh, 0, 1.2, 300));
  EXPECT_LT(rms_of(*fanfare, 0, 0.05), 0.01);
}

TEST(ClipCache, ReadsBackWhatItWroteAndRefusesDamagedFiles) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bb-synth-cache-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  auto clip = make_clip("Explode");
  clip->name = "Odd/name: *";  // any name makes a safe file name
  EXPECT_EQ(read_cached_clip(dir.string(), clip->name), nullptr);
  ASSERT_TRUE(write_cached_clip(dir.string(), *clip));
  auto back = read_cached_clip(dir.string(), clip->name);
  ASSERT_TRUE(back);
  EXPECT_EQ(pcm_hash(*back), pcm_hash(*clip));
  EXPECT_EQ(back->name, clip->name);
  EXPECT_EQ(read_cached_clip(dir.string(), "Odd/name: ?"), nullptr);  // same file name, other clip
  auto streamed = open_cached_clip(dir.string(), clip->name, 0.01);  // a head shorter than the clip
  ASSERT_TRUE(streamed && streamed->streamed());
  EXPECT_EQ(streamed->frames(), clip->frames());
  EXPECT_EQ(pcm_hash(*streamed), pcm_hash(*clip));
  EXPECT_EQ(open_cached_clip(dir.string(), "Odd/name: ?", 1), nullptr);
  auto length = read_cached_length(dir.string(), clip->name);  // a headless run's: no samples
  ASSERT_TRUE(length);
  EXPECT_FALSE(length->has_samples() || length->streamed());
  EXPECT_EQ(length->frames(), clip->frames());
  EXPECT_EQ(length->channels, clip->channels);
  EXPECT_EQ(read_cached_length(dir.string(), "Odd/name: ?"), nullptr);

  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  const std::filesystem::path file = std::filesystem::directory_iterator(dir)->path();
  const auto size = std::filesystem::file_size(file);
  {  // one sample changed
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(size - 100));
    f.put('\x7f');
  }
  EXPECT_EQ(read_cached_clip(dir.string(), clip->name), nullptr);
  EXPECT_EQ(open_cached_clip(dir.string(), clip->name, 0.01), nullptr);
  std::filesystem::resize_file(file, size / 2);  // cut short
  EXPECT_EQ(read_cached_clip(dir.string(), clip->name), nullptr);
  EXPECT_EQ(read_cached_length(dir.string(), clip->name), nullptr);
  EXPECT_EQ(open_cached_clip(dir.string(), clip->name, 0.01), nullptr);
  ASSERT_TRUE(write_cached_clip(dir.string(), *clip));  // a rewrite repairs it
  EXPECT_TRUE(read_cached_clip(dir.string(), clip->name));

  EXPECT_FALSE(write_cached_clip("", *clip));  // no folder: no cache
  EXPECT_EQ(read_cached_clip("", clip->name), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bb::synth
