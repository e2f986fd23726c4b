// The recording null device: what it records, and the playback rules every device shares.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/audio/tone.h"
#include "engine/audio/null_device.h"

namespace bb {
namespace {

using test::tone;

using Change = NullDevice::ChangeRecord;

// Four pitch and volume calls leave three change records, since the repeated 0.75 is dropped, and
// three play calls leave two play records, since the null clip starts nothing. The set value of
// -0.1 is what the record and volume() give back.
TEST(NullDevice, RecordsPlaysOneShotsAndEveryPitchAndVolumeChange) {
  NullDevice d;
  const SourceId music = d.create_source();
  d.set_clip(music, tone("Dub1", 2.0f));
  d.set_loop(music, true);
  d.set_volume(music, 0.5f);
  d.play(music);
  d.play_one_shot(music, tone("ShotSfx", 0.2f), 0.8f);
  d.set_pitch(music, 0.75f);
  d.set_pitch(music, 0.75f);  // unchanged: not a change
  d.set_volume(music, -0.1f);  // kept as set, played as 0
  d.play_one_shot(music, nullptr);

  ASSERT_EQ(d.plays().size(), 2u);
  EXPECT_EQ(d.plays()[0].clip, "Dub1");
  EXPECT_TRUE(d.plays()[0].loop);
  EXPECT_FALSE(d.plays()[0].one_shot);
  EXPECT_FLOAT_EQ(d.plays()[0].volume, 0.5f);
  EXPECT_EQ(d.plays()[1].clip, "ShotSfx");
  EXPECT_TRUE(d.plays()[1].one_shot);
  EXPECT_FLOAT_EQ(d.plays()[1].volume_scale, 0.8f);
  ASSERT_EQ(d.changes().size(), 3u);
  EXPECT_EQ(d.changes()[0].what, Change::What::Volume);
  EXPECT_EQ(d.changes()[1].what, Change::What::Pitch);
  EXPECT_FLOAT_EQ(d.changes()[1].value, 0.75f);
  EXPECT_FLOAT_EQ(d.changes()[2].value, -0.1f);
  EXPECT_FLOAT_EQ(d.volume(music), -0.1f);
}

// A one-second clip has ended once real seconds times pitch pass 1: at pitch 2, 0.6 s covers 1.2 s
// and it is over; at pitch 0.5, 1.9 s covers 0.95 s and it still plays. A negative pitch holds the
// clip like zero does and does not play it backwards.
TEST(NullDevice, ClipEndsAfterItsLengthAtItsPitchAndPitchZeroHoldsIt) {
  struct Case {
    float pitch;
    bool loop;
    double after;  // real seconds
    bool playing;
  };
  for (const Case& c : {Case{1.0f, false, 0.9, true}, Case{1.0f, false, 1.1, false}, Case{2.0f, false, 0.6, false},
                        Case{0.5f, false, 1.9, true}, Case{0.0f, false, 50.0, true}, Case{-1.0f, false, 50.0, true},
                        Case{1.0f, true, 7.25, true}}) {
    NullDevice d;
    const SourceId s = d.create_source();
    d.set_clip(s, tone("c", 1.0f));
    d.set_pitch(s, c.pitch);
    d.set_loop(s, c.loop);
    d.play(s);
    // The small margin absorbs rounding in the summed steps, which could otherwise let an extra
    // 0.05 s step through. For 0.9 this gives 18 updates.
    for (double t = 0; t < c.after - 1e-9; t += 0.05) d.update(0.05);
    EXPECT_EQ(d.is_playing(s), c.playing) << c.pitch << " after " << c.after;
    if (c.loop) {
      // 7.25 s into a looping one-second clip is seven full rounds and 0.25 s.
      EXPECT_NEAR(d.playback_time(s), 0.25, 1e-6);
    }
    if (c.pitch <= 0.0f) {
      EXPECT_EQ(d.playback_time(s), 0.0);
    }
  }
}

// Separates two ways of stopping a source: pitch zero freezes only its clip, while a hold freezes
// the clip and its one-shots together.
TEST(NullDevice, OneShotsKeepTheirStartPitchAndWaitWhileTheirSourceIsHeld) {
  NullDevice d;
  const SourceId s = d.create_source();
  auto run = [&](double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) d.update(0.05);
  };
  d.set_clip(s, tone("song", 10.0f));
  d.play(s);
  d.play_one_shot(s, tone("jingle", 1.0f));
  d.set_pitch(s, 0.0f);  // the song wound down under it
  d.set_volume(s, 0.0f);
  // The jingle lasts 1 s, so it is still sounding at 0.9 s and over at 1.1 s. If it followed the
  // source's pitch of 0 it would never end.
  run(0.9);
  EXPECT_EQ(d.one_shots_playing(s), 1);
  run(0.2);
  EXPECT_EQ(d.one_shots_playing(s), 0);  // ended at its own pitch
  EXPECT_TRUE(d.is_playing(s));          // the song frozen, still playing

  // Held: a playing one-shot and one started under the hold both wait, the clip too.
  d.set_pitch(s, 1.0f);
  d.play_one_shot(s, tone("a", 0.5f));
  d.set_held(s, true);
  d.play_one_shot(s, tone("b", 0.5f));
  const double at = d.playback_time(s);
  // Ten times the length of either one-shot, so both would be long over if the hold did not stop
  // their clocks.
  run(5.0);
  EXPECT_TRUE(d.held(s));
  EXPECT_EQ(d.one_shots_playing(s), 2);
  EXPECT_EQ(d.playback_time(s), at);
  // The hold is kept apart from the pitch, so the pitch that was set can still be read and applies
  // again on release.
  EXPECT_FLOAT_EQ(d.pitch(s), 1.0f);
  d.set_held(s, false);
  run(0.6);
  EXPECT_EQ(d.one_shots_playing(s), 0);
  EXPECT_GT(d.playback_time(s), at);
}

// Starts five one-shots more than there are voices and expects the count to stay at the limit.
// Stopping the source also ends its one-shots. Calls on an id that was never created do nothing,
// and its pitch reads as 1.
TEST(NullDevice, OneShotPoolIsBoundedAndUnknownSourcesAreIgnored) {
  NullDevice d;
  const SourceId s = d.create_source();
  for (int i = 0; i < kMaxOneShotVoices + 5; ++i) d.play_one_shot(s, tone("Jump", 1.0f));
  EXPECT_EQ(d.one_shots_playing(), kMaxOneShotVoices);
  d.stop(s);
  EXPECT_EQ(d.one_shots_playing(s), 0);

  const SourceId gone = 999;
  d.play(gone);
  d.set_pitch(gone, 3.0f);
  d.play_one_shot(gone, tone("x", 1.0f));
  EXPECT_FLOAT_EQ(d.pitch(gone), 1.0f);
  EXPECT_FALSE(d.is_playing(gone));
  // A time step that is not a number must leave the clock alone, because adding it once would make
  // every later time NaN.
  d.update(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(d.time(), 0.0);

  // A clip with five channels does not start, even though it has samples.
  auto broken = std::make_shared<AudioClip>();
  broken->name = "broken";
  broken->channels = 5;
  broken->samples.assign(100, 0);
  d.set_clip(s, broken);
  d.play(s);
  EXPECT_FALSE(d.is_playing(s));
}

}  // namespace
}  // namespace bb

namespace bb {
namespace {

// Makes far more changes and plays than the history holds, then checks that the kept and dropped
// records still add up to the number of calls. The kept part may range from kHistory to twice
// that, so old records can be dropped in blocks and not one at a time.
TEST(NullDevice, HistoryKeepsTheRecentRecordsInBoundedMemory) {
  NullDevice d;
  const SourceId music = d.create_source();
  d.set_clip(music, test::tone("Dub1", 2.0f));
  constexpr int kChanges = 10 * static_cast<int>(NullDevice::kHistory) + 7;
  std::size_t room = 0;
  for (int i = 1; i <= kChanges; ++i) {
    // Each value differs from the last, since an unchanged pitch would leave no record and the
    // totals would fall short.
    d.set_pitch(music, static_cast<float>(i) + 0.5f);  // every one a change
    d.play(music);
    // By now the list has had as many changes as it may ever hold, so any later growth in capacity
    // means the bound is not kept.
    if (i == 2 * static_cast<int>(NullDevice::kHistory)) room = d.changes().capacity();
  }
  for (std::size_t total : {d.changes().size() + d.changes_dropped(), d.plays().size() + d.plays_dropped()})
    EXPECT_EQ(total, static_cast<std::size_t>(kChanges));
  EXPECT_GE(d.changes().size(), NullDevice::kHistory);
  EXPECT_LE(d.changes().size(), 2 * NullDevice::kHistory);
  EXPECT_EQ(d.changes().capacity(), room) << "the history grew after it was full";
  // The newest are there, in order.
  EXPECT_FLOAT_EQ(d.changes().back().value, static_cast<float>(kChanges) + 0.5f);
  EXPECT_FLOAT_EQ(d.changes()[d.changes().size() - 2].value, static_cast<float>(kChanges - 1) + 0.5f);
  EXPECT_FLOAT_EQ(d.plays().back().pitch, static_cast<float>(kChanges) + 0.5f);
  // Clearing resets the dropped counts as well as the records.
  d.clear_records();
  EXPECT_EQ(d.changes_dropped() + d.plays_dropped() + d.changes().size() + d.plays().size(), 0u);
}

}  // namespace
}  // namespace bb
