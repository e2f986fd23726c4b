// A song starting on the OpenAL device (OpenAL Soft's null driver, which mixes in real time into
// nothing) as the game starts one: set as the source's clip and played. Streamed from its cache
// file (what the game does) against the same song held whole and uploaded to one OpenAL buffer
// (what it did), and what loading a song costs the prefetch's thread either way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/synth/clip_cache.h"
#include "content/synth/synth.h"
#include "engine/audio/openal_device.h"

namespace {

using namespace bb;

std::unique_ptr<OpenALDevice> null_output() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::string why;
  return OpenALDevice::open(&why);
}

// The song as a clip: streamed from the disk cache, or read whole from it. Rendered into the
// cache first when it is not there.
std::shared_ptr<AudioClip> song(bool streamed) {
  const std::string dir = synth::cache_dir();
  synth::load_clip("Dub2");
  return streamed ? synth::open_cached_clip(dir, "Dub2", 2.0) : synth::read_cached_clip(dir, "Dub2");
}

// The device and the song of a benchmark (range 0: whole, 1: streamed); false when skipped.
bool set_up(benchmark::State& state, std::unique_ptr<OpenALDevice>& device, std::shared_ptr<AudioClip>& clip) {
  const bool streamed = state.range(0) == 1;
  state.SetLabel(streamed ? "streamed" : "whole");
  device = null_output();
  clip = song(streamed);
  if (device && clip) return true;
  state.SkipWithError("no OpenAL null driver or no song cache");
  return false;
}

void BM_SongStartOnOpenAL(benchmark::State& state) {
  std::unique_ptr<OpenALDevice> device;
  std::shared_ptr<AudioClip> clip;
  if (!set_up(state, device, clip)) return;
  const bool streamed = clip->streamed();
  const SourceId s = device->create_source();
  for (auto _ : state) {
    // A song new to the device each time: the whole clip is a new copy, so it is uploaded anew.
    state.PauseTiming();
    device->set_clip(s, nullptr);
    device->update(0.0);  // the last copy's buffer freed
    ClipPtr fresh = streamed ? ClipPtr(clip) : std::make_shared<AudioClip>(*clip);
    state.ResumeTiming();
    device->set_clip(s, fresh);
    device->play(s);
    benchmark::DoNotOptimize(device->is_playing(s));
  }
}
BENCHMARK(BM_SongStartOnOpenAL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// A frame's update with the song playing: a streamed song tops its queue up here.
void BM_FrameUpdateWhileASongPlays(benchmark::State& state) {
  std::unique_ptr<OpenALDevice> device;
  std::shared_ptr<AudioClip> clip;
  if (!set_up(state, device, clip)) return;
  const SourceId s = device->create_source();
  device->set_clip(s, clip);
  device->set_loop(s, true);
  device->play(s);
  for (auto _ : state) device->update(1.0 / 60);
}
BENCHMARK(BM_FrameUpdateWhileASongPlays)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Loading a song from the disk cache (on the prefetch's thread in the game): the whole file
// checked either way, then held whole or only its first two seconds kept.
void BM_SongLoadFromCache(benchmark::State& state) {
  const bool streamed = state.range(0) == 1;
  song(streamed);
  const std::string dir = synth::cache_dir();
  for (auto _ : state) {
    auto clip = streamed ? synth::open_cached_clip(dir, "Dub2", 2.0) : synth::read_cached_clip(dir, "Dub2");
    benchmark::DoNotOptimize(clip.get());
  }
  state.SetLabel(streamed ? "streamed" : "whole");
}
BENCHMARK(BM_SongLoadFromCache)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
