// Long clips streamed through OpenAL (a queue of buffers refilled each frame) against the same
// samples uploaded whole, on OpenAL Soft's loopback device: both mixes are rendered a frame at a
// time into memory, so a gap, a click or a slip at a buffer boundary shows as a differing sample.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/file_clip_reader.h"
#include "engine/audio/openal_device.h"
#include "engine/audio/wav.h"

namespace bb {
namespace {

constexpr int kRate = 44100;
constexpr int kFrame = 735;  // one frame of the loop at 60 Hz

// Frames from a vector, as a file reader would give them; remembers the furthest frame read.
class VectorReader final : public ClipReader {
 public:
  explicit VectorReader(std::vector<int16_t> s) : samples_(std::move(s)) {}
  size_t read(size_t first, size_t count, int16_t* out) const override {
    if (first >= samples_.size()) return 0;
    const size_t n = std::min(count, samples_.size() - first);
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(first), n, out);
    furthest = std::max(furthest, first + n);
    return n;
  }
  mutable size_t furthest = 0;

 private:
  std::vector<int16_t> samples_;
};

// A mono sweep (no two neighbouring stretches alike), `frames` long.
std::vector<int16_t> sweep(size_t frames) {
  std::vector<int16_t> s(frames);
  for (size_t i = 0; i < frames; ++i)
    s[i] = static_cast<int16_t>(12000 * std::sin(0.002 * static_cast<double>(i) + 1e-7 * static_cast<double>(i * i)));
  return s;
}

// The same samples twice: held (short enough to be uploaded whole) and streamed from a reader.
struct Pair {
  ClipPtr whole, streamed;
};
Pair clips(size_t frames) {
  auto whole = std::make_shared<AudioClip>();
  whole->name = "whole";
  whole->samples = sweep(frames);
  auto streamed = std::make_shared<AudioClip>();
  streamed->name = "streamed";
  streamed->silent_frames = frames;
  streamed->reader = std::make_shared<VectorReader>(whole->samples);
  return {whole, streamed};
}

struct Rig {
  std::unique_ptr<OpenALDevice> device;
  SourceId source = kNoSource;
  std::vector<int16_t> out;  // the mix so far, stereo
  void frames(int n, bool update = true) {
    for (int done = 0; done < n; done += kFrame) {
      const int k = std::min(kFrame, n - done);
      const size_t at = out.size();
      out.resize(at + 2 * static_cast<size_t>(k));
      device->render(out.data() + at, k);
      if (update) device->update(static_cast<double>(k) / kRate);
    }
  }
};

Rig rig(ClipPtr clip, bool loop, float pitch) {
  Rig r;
  std::string why;
  r.device = OpenALDevice::open_loopback(kRate, &why);
  if (!r.device) return r;
  r.source = r.device->create_source();
  r.device->set_clip(r.source, std::move(clip));
  r.device->set_loop(r.source, loop);
  r.device->set_pitch(r.source, pitch);
  r.device->play(r.source);
  return r;
}

// Where two mixes of the same length differ most: the frame and by how much.
struct Difference {
  size_t frame = 0;
  int by = 0;
};
Difference worst_difference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  Difference d;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (std::abs(a[i] - b[i]) > d.by) d = {i / 2, std::abs(a[i] - b[i])};
  return d;
}

TEST(AudioStream, PlaysSampleForSampleAsTheWholeClip) {
  struct Case {
    const char* what;
    float pitch;
    bool loop;
    double seek_to;    // < 0: no seek; else to there after 0.3 s (a whole frame: OpenAL seeks a
                       // whole clip to a fraction of one, where a stream seeks to the frame)
    float freeze_for;  // seconds at pitch 0 from 0.5 s on
    bool loop_off;     // looping turned off after that, with the clip's start queued again
    bool wind_down;    // then the pitch lowered to 0 over a second, as at the end of a run
  };
  const Case cases[] = {
      {"as recorded, to its end", 1.0f, false, -1, 0, false, false},
      {"twice as fast, looping over its end", 2.0f, true, -1, 0, false, false},
      {"at the top pitch, looping", kMaxPitch, true, -1, 0, false, false},
      {"slowed", 0.37f, false, -1, 0, false, false},
      {"sought forward then looping", 1.0f, true, 0.75, 0, false, false},
      {"sought back", 1.5f, false, 0.25, 0, false, false},
      {"frozen at pitch 0 and resumed", 1.0f, true, -1, 0.4f, false, false},
      {"looping turned off near the end", 1.0f, true, -1, 0, true, false},
      {"wound down to a stop", 1.0f, true, -1, 0, false, true},
  };
  const size_t frames = 50000;  // 6 stream buffers and a bit: several boundaries, one wrap
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pair p = clips(frames);
    Rig whole = rig(p.whole, c.loop, c.pitch), streamed = rig(p.streamed, c.loop, c.pitch);
    if (!whole.device || !streamed.device) GTEST_SKIP() << "OpenAL Soft has no loopback device here";
    EXPECT_EQ(whole.device->buffers_held(), 1);
    EXPECT_EQ(streamed.device->buffers_held(), 0);  // nothing uploaded whole
    for (Rig* r : {&whole, &streamed}) {
      r->frames(kRate * 3 / 10);
      if (c.seek_to >= 0) r->device->seek(r->source, c.seek_to);
      r->frames(kRate / 5);
      if (c.freeze_for > 0) {
        r->device->set_pitch(r->source, 0.0f);
        r->frames(static_cast<int>(c.freeze_for * kRate));
        EXPECT_TRUE(r->device->is_playing(r->source));
        r->device->set_pitch(r->source, c.pitch);
      }
      if (c.loop_off) r->device->set_loop(r->source, false);
    }
    // Clip time agrees to the frame while both play, checked every frame for 3 s.
    double worst = 0;
    for (int i = 0; i < 3 * 60; ++i) {
      if (c.wind_down)
        for (Rig* r : {&whole, &streamed}) r->device->set_pitch(r->source, std::max(0.0f, c.pitch - i / 60.0f));
      whole.frames(kFrame);
      streamed.frames(kFrame);
      ASSERT_EQ(whole.device->is_playing(whole.source), streamed.device->is_playing(streamed.source)) << i;
      worst = std::max(worst, std::abs(whole.device->playback_time(whole.source) -
                                       streamed.device->playback_time(streamed.source)));
    }
    EXPECT_LT(worst, 1.5 / kRate);
    // A gap, a repeat or a slip of one frame moves the sweep by tens of steps; rounding by one.
    const Difference d = worst_difference(whole.out, streamed.out);
    EXPECT_LE(d.by, 1) << "at frame " << d.frame;
    EXPECT_EQ(streamed.device->is_playing(streamed.source), c.loop && !c.loop_off);
  }
}

TEST(AudioStream, AFrameLoopLateByMoreThanTheQueueLosesTimeNotTheSong) {
  const Pair p = clips(200000);  // 4.5 s
  Rig r = rig(p.streamed, false, 1.0f);
  if (!r.device) GTEST_SKIP() << "OpenAL Soft has no loopback device here";
  r.frames(kRate / 2);
  const double before = r.device->playback_time(r.source);
  r.frames(2 * kRate, false);  // no update for 2 s: the queue (about 1.5 s) runs dry
  EXPECT_TRUE(r.device->is_playing(r.source));
  const double dry = r.device->playback_time(r.source);
  EXPECT_GT(dry, before + 1.0);
  EXPECT_LT(dry, before + 2.0);  // it waits where it ran out
  r.device->update(0.0);
  r.frames(kFrame);
  EXPECT_NEAR(r.device->playback_time(r.source), dry + static_cast<double>(kFrame) / kRate, 2.0 / kRate);
  r.frames(5 * kRate);
  EXPECT_FALSE(r.device->is_playing(r.source));  // then plays on to its end
  EXPECT_EQ(r.device->playback_time(r.source), 0.0);
}

// A song's reader keeps its first kStreamStartFrames in memory: starting it, or seeking in it,
// must read no further than that on the frame loop's thread; the frame loop reads the rest.
TEST(AudioStream, AStartReadsNoMoreThanTheStartFrames) {
  const Pair p = clips(200000);
  const auto& reader = dynamic_cast<const VectorReader&>(*p.streamed->reader);
  Rig r = rig(p.streamed, false, 1.0f);
  if (!r.device) GTEST_SKIP() << "OpenAL Soft has no loopback device here";
  EXPECT_EQ(reader.furthest, kStreamStartFrames);
  r.frames(kFrame);
  EXPECT_GT(reader.furthest, 2 * kStreamStartFrames);  // the queue topped up
  r.device->seek(r.source, 3.0);
  EXPECT_EQ(reader.furthest, 3 * kRate + kStreamStartFrames);
}

TEST(AudioStream, AStreamedClipIsWrittenWholeAsWav) {
  const Pair p = clips(10000);
  const auto back = decode_wav(encode_wav(*p.streamed), "back", nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->samples, p.whole->samples);
}

TEST(FileClipReader, ReadsFramesFromTheFileAcrossItsHeadAndBoundsEveryRead) {
  const auto path = std::filesystem::temp_directory_path() / ("bb-file-reader-" + std::to_string(getpid()));
  std::vector<int16_t> stereo(2 * 1000);
  for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = static_cast<int16_t>(i * 3 - 2000);
  {
    std::ofstream f(path, std::ios::binary);
    f.write("HEADER", 6);
    f.write(reinterpret_cast<const char*>(stereo.data()), static_cast<std::streamsize>(stereo.size() * 2));
  }
  EXPECT_EQ(FileClipReader::open(path.string(), 6, 1001, 2, 0), nullptr);  // the file is shorter
  auto reader = FileClipReader::open(path.string(), 6, 1000, 2, 100);
  ASSERT_TRUE(reader);
  std::vector<int16_t> out(2 * 300, 7);
  EXPECT_EQ(reader->read(50, 200, out.data()), 200u);  // half from the head, half from the file
  for (size_t i = 0; i < 400; ++i) ASSERT_EQ(out[i], stereo[100 + i]) << i;
  std::fill(out.begin(), out.end(), 7);
  EXPECT_EQ(reader->read(900, 300, out.data()), 100u);
  EXPECT_EQ(out[199], stereo.back());
  EXPECT_EQ(out[200], 7);  // nothing written past the end
  EXPECT_EQ(reader->read(1000, 10, out.data()), 0u);
  EXPECT_EQ(reader->read(size_t(-1), 10, out.data()), 0u);

  std::filesystem::resize_file(path, 6 + 2 * 2 * 500);  // cut short under it: silence, timing kept
  EXPECT_EQ(reader->read(400, 200, out.data()), 200u);
  EXPECT_EQ(out[2 * 99], stereo[2 * 499]);
  EXPECT_EQ(out[2 * 100], 0);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace bb
