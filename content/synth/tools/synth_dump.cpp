// synth_dump OUTDIR [NAME...]: renders clips to OUTDIR/<name>.wav (all of them without names) and
// prints each one's length, peak and RMS, to listen to and measure the synthesizer's output.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/synth/synth.h"
#include "engine/audio/wav.h"

// Times each clip's synthesis alone, since make_clip renders afresh and reads neither the shared
// clips nor the disk cache. An unknown name or a failed write is reported on stderr and counted
// while the loop goes on to the next name, so the exit status is 1 if anything failed, and 2 when
// OUTDIR is missing.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: synth_dump OUTDIR [NAME...]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::vector<std::string> names;
  for (int i = 2; i < argc; ++i) names.emplace_back(argv[i]);
  if (names.empty()) names = bb::synth::clip_names();
  int failures = 0;
  for (const std::string& name : names) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto clip = bb::synth::make_clip(name);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!clip) {
      std::fprintf(stderr, "synth_dump: no clip named '%s'\n", name.c_str());
      ++failures;
      continue;
    }
    double sum = 0.0;
    int peak = 0;
    for (int16_t s : clip->samples) {
      sum += static_cast<double>(s) * s;
      // Widened to int before abs because -32768 has no positive int16_t counterpart; it gives a
      // peak of 32768, printed as 1.000.
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // An empty clip would divide by zero, so it reports 0. A clip holding only 16384 and -16384
    // gives 0.5.
    const double rms = clip->samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(clip->samples.size())) / 32768.0;
    const std::string path = (dir / (name + ".wav")).string();
    std::string error;
    if (!bb::save_wav(path, *clip, &error)) {
      std::fprintf(stderr, "synth_dump: %s\n", error.c_str());
      ++failures;
      continue;
    }
    std::printf("%-34s %8.3f s  %d ch  peak %.3f  rms %.3f  made in %.1f ms\n", name.c_str(), clip->length(),
                clip->channels, peak / 32768.0, rms, ms);
  }
  return failures == 0 ? 0 : 1;
}
