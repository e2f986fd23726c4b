// The sample scene in a real window: the screenshot holds the interface and the side view where
// the scene puts them. Skips without a display (ctest runs it under a virtual one).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "app/desktop.h"
#include "app/driver.h"
#include "app/script.h"
#include "engine/render/png_io.h"

namespace bb::app {
namespace {

TEST(SampleScreenshot, PixelsAtKnownPlaces) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("bb_sample_shot_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  Options o;
  o.data_dir = (dir / "data").string();
  std::string error;
  std::unique_ptr<Platform> window = make_desktop_platform(o, error);
  if (!window) GTEST_SKIP() << "no window: " << error;
  Driver d(o, std::move(window));
  const auto shot = dir / "shot.png";
  std::istringstream script("load sample\nframes 20\nscreenshot " + shot.string() + "\n");
  std::ostringstream out, err;
  ASSERT_EQ(run_script(d, script, out, err), 0) << err.str();
  std::optional<Texture> png = load_png(shot.string(), &error);
  ASSERT_TRUE(png) << error;
  ASSERT_EQ(png->width, 1280);
  ASSERT_EQ(png->height, 720);

  struct Probe {
    const char* what;
    int x, y_from_bottom;
    Color expect;
  };
  // Colours as the scene sets them (the interface is unlit; the side view's background is flat).
  const Probe probes[] = {
      {"filled half of the bar", 100, 600, {1.0f, 0.12f, 0.75f, 1}},
      {"empty half of the bar", 300, 600, {0.12f, 0.08f, 0.2f, 1}},
      {"button face", 60, 70, {0.15f, 0.7f, 0.95f, 1}},
      {"side view background", 930, 270, {0.05f, 0.02f, 0.12f, 1}},
  };
  for (const Probe& p : probes) {
    const Color c = png->get(p.x, png->height - 1 - p.y_from_bottom);
    EXPECT_NEAR(c.r, p.expect.r, 0.08f) << p.what;
    EXPECT_NEAR(c.g, p.expect.g, 0.08f) << p.what;
    EXPECT_NEAR(c.b, p.expect.b, 0.08f) << p.what;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bb::app
