// The OpenAL device on OpenAL Soft's null driver (mixes in real time into nothing).
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/audio/tone.h"
#include "engine/audio/openal_device.h"

namespace bb {
namespace {

ClipPtr tone(const char* name, float seconds) { return test::tone(name, seconds, 1000); }

std::unique_ptr<OpenALDevice> open_null_output() {
  setenv("ALSOFT_DRIVERS", "null", 1);  // before OpenAL's first use in this process
  std::string why;
  return OpenALDevice::open(&why);
}

void wait_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(OpenALDevice, PlaysEndsFreezesAtPitchZeroAndBoundsOneShots) {
  auto d = open_null_output();
  if (!d) GTEST_SKIP() << "OpenAL Soft's null driver is not available";
  const SourceId a = d->create_source();
  const SourceId held = d->create_source();
  d->set_clip(a, tone("short", 0.1f));
  d->set_clip(held, tone("short", 0.1f));
  d->set_volume(a, 2.5f);  // kept as set, played at 1
  EXPECT_FLOAT_EQ(d->volume(a), 2.5f);
  d->play(a);
  d->play(held);
  d->set_pitch(held, 0.0f);
  EXPECT_TRUE(d->is_playing(a));

  const SourceId sfx = d->create_source();
  for (int i = 0; i < kMaxOneShotVoices + 8; ++i) d->play_one_shot(sfx, tone("Jump", 5.0f), 0.5f);
  EXPECT_EQ(d->one_shots_playing(), kMaxOneShotVoices);

  wait_ms(400);
  d->update(0.4);
  EXPECT_FALSE(d->is_playing(a));   // ran to its end
  EXPECT_TRUE(d->is_playing(held));  // frozen where it was
  d->set_pitch(held, 1.0f);
  wait_ms(400);
  d->update(0.4);
  EXPECT_FALSE(d->is_playing(held));

  d->destroy_source(sfx);
  EXPECT_EQ(d->one_shots_playing(), 0);
  d->play(999);  // unknown source: nothing
  EXPECT_FALSE(d->is_playing(999));
}

TEST(OpenALDevice, OneShotsKeepTheirStartPitchAndWaitWhileTheirSourceIsHeld) {
  auto d = open_null_output();
  if (!d) GTEST_SKIP() << "OpenAL Soft's null driver is not available";
  const SourceId s = d->create_source();
  d->set_clip(s, tone("song", 5.0f));
  d->play(s);
  d->play_one_shot(s, tone("jingle", 0.15f));
  d->set_pitch(s, 0.0f);  // the song wound down: the jingle plays on to its end
  d->set_volume(s, 0.0f);
  wait_ms(400);
  d->update(0.4);
  EXPECT_EQ(d->one_shots_playing(), 0);
  EXPECT_TRUE(d->is_playing(s));

  d->set_pitch(s, 1.0f);
  d->play_one_shot(s, tone("a", 0.15f));
  d->set_held(s, true);
  d->play_one_shot(s, tone("b", 0.15f));
  wait_ms(400);
  d->update(0.4);
  EXPECT_EQ(d->one_shots_playing(), 2);  // both wait under the hold
  d->set_held(s, false);
  wait_ms(400);
  d->update(0.4);
  EXPECT_EQ(d->one_shots_playing(), 0);
}

TEST(OpenALDevice, FreesABufferOnceNothingHoldsItsClip) {
  auto d = open_null_output();
  if (!d) GTEST_SKIP() << "OpenAL Soft's null driver is not available";
  const SourceId s = d->create_source();
  d->set_clip(s, tone("a", 0.05f));
  d->update(0.0);
  EXPECT_EQ(d->buffers_held(), 1);
  d->set_clip(s, nullptr);
  d->update(0.0);
  EXPECT_EQ(d->buffers_held(), 0);
}

// The game needs its one-shot pool and a few sources of its own; when OpenAL has nothing left
// (another part of the process took it all), only what found no voice is silent.
TEST(OpenALDevice, RunningOutOfSourcesSilencesOnlyWhatFoundNone) {
  auto d = open_null_output();
  if (!d) GTEST_SKIP() << "OpenAL Soft's null driver is not available";
  const SourceId music = d->create_source();
  d->set_clip(music, tone("song", 5.0f));
  d->play(music);
  const SourceId sfx = d->create_source();
  for (int i = 0; i < kMaxOneShotVoices; ++i) d->play_one_shot(sfx, tone("Jump", 5.0f));
  EXPECT_EQ(d->one_shots_playing(), kMaxOneShotVoices);  // the whole pool fits beside the game's own
  d->stop(sfx);

  // Everything else taken (the device's context is the current one).
  std::vector<ALuint> taken;
  for (alGetError();;) {
    ALuint al = 0;
    alGenSources(1, &al);
    if (alGetError() != AL_NO_ERROR || taken.size() > 4096) break;
    taken.push_back(al);
  }
  const SourceId late = d->create_source();
  d->set_clip(late, tone("loop", 5.0f));
  d->play(late);
  EXPECT_FALSE(d->is_playing(late));
  d->play_one_shot(late, tone("Jump", 5.0f));  // a voice from the pool, which keeps its sources
  EXPECT_EQ(d->one_shots_playing(), 1);
  d->update(0.0);
  EXPECT_TRUE(d->is_playing(music));

  alDeleteSources(static_cast<ALsizei>(taken.size()), taken.data());
  const SourceId after = d->create_source();
  d->set_clip(after, tone("loop", 5.0f));
  d->play(after);
  EXPECT_TRUE(d->is_playing(after));
}

}  // namespace
}  // namespace bb
