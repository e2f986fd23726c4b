// pixel_change [--threshold N] [--region X0 Y0 X1 Y1] FRAME.png...
// Prints how many pixels of the frames differ from the first frame in at least one later frame
// (some colour channel by more than N of 255, default 16), within the region (fractions of the
// width and height from the top left, default the whole frame).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tools/pixel_change.h"
#include "engine/render/png_io.h"

int main(int argc, char** argv) {
  int threshold = 16;
  bb::tools::Region region;
  std::vector<bb::Texture> frames;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--threshold" && i + 1 < argc) {
      threshold = std::atoi(argv[++i]);
    } else if (a == "--region" && i + 4 < argc) {
      region = {std::strtof(argv[i + 1], nullptr), std::strtof(argv[i + 2], nullptr),
                std::strtof(argv[i + 3], nullptr), std::strtof(argv[i + 4], nullptr)};
      i += 4;
    } else {
      std::string error;
      auto t = bb::load_png(a, &error);
      if (!t) {
        std::fprintf(stderr, "pixel_change: %s\n", error.c_str());
        return 2;
      }
      frames.push_back(std::move(*t));
    }
  }
  if (frames.size() < 2) {
    std::fprintf(stderr, "pixel_change: give at least two frames\n");
    return 2;
  }
  const bb::tools::Change c = bb::tools::changed_pixels(frames, threshold, region);
  std::printf("changed %lld of %lld pixels (%.1f %%) over %zu frames\n", static_cast<long long>(c.changed),
              static_cast<long long>(c.counted), c.counted ? 100.0 * static_cast<double>(c.changed) / static_cast<double>(c.counted) : 0.0,
              frames.size());
  return 0;
}
