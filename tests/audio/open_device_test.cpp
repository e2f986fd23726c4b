// Choosing the device: headless, a working output, and the fallback when none opens.
#include <gtest/gtest.h>

#include "engine/audio/null_device.h"
#include "engine/audio/open_audio_device.h"
#include "engine/core/log.h"

namespace bb {
namespace {

// The opener is passed in as a function, so a failure can be staged without touching real sound
// hardware. It is tried once, and the reason it writes to why must appear in the single log line.
TEST(OpenAudioDevice, FallsBackToTheNullDeviceWithOneLogLine) {
  LogCapture log;
  int attempts = 0;
  auto failing = [&](std::string* why) -> std::unique_ptr<AudioDevice> {
    ++attempts;
    *why = "no output device could be opened";
    return nullptr;
  };
  auto device = open_audio_device(false, failing);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->backend(), "null");
  EXPECT_EQ(attempts, 1);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("audio: no audio device (no output device could be opened)"));

  // The fallback plays like any device.
  const SourceId s = device->create_source();
  device->set_volume(s, 0.5f);
  EXPECT_FLOAT_EQ(device->volume(s), 0.5f);
}

// Both paths end in a null device here, so the backend name cannot tell them apart. The attempts
// count does: it stays 0 when headless and becomes 1 when the opener is used. Neither path falls
// back, so nothing is logged.
TEST(OpenAudioDevice, HeadlessNeverTriesTheOutputAndAWorkingOpenerIsUsed) {
  LogCapture log;
  int attempts = 0;
  auto working = [&](std::string*) -> std::unique_ptr<AudioDevice> {
    ++attempts;
    return std::make_unique<NullDevice>();
  };
  EXPECT_EQ(open_audio_device(true, working)->backend(), "null");
  EXPECT_EQ(attempts, 0);
  EXPECT_NE(open_audio_device(false, working), nullptr);
  EXPECT_EQ(attempts, 1);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace bb
