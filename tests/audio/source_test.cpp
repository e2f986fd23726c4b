// AudioSource on objects: settings before attach, template copies, activity, mute, real time.
#include <gtest/gtest.h>

#include "tests/audio/tone.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_device.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace bb {
namespace {

using test::tone;

// An engine with one scene and an AudioSystem that plays into a recording NullDevice. The engine
// owns the device through the system; device is only a view of it for the checks and is valid as
// long as engine lives.
struct Fixture {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  NullDevice* device = nullptr;
  explicit Fixture(SceneBuilder build) {
    auto d = std::make_unique<NullDevice>();
    // The pointer is taken before the move, after which d is empty.
    device = d.get();
    // The system has to be in place before the scene loads, so that sources find a device when
    // they attach. The scene is built inside load_scene, so pointers captured by the build
    // function are set once the constructor returns.
    engine->add_system(std::make_unique<AudioSystem>(std::move(d)));
    engine->register_scene("t", std::move(build));
    engine->load_scene("t");
  }
  // dt is real time in seconds, before the engine's time scale is applied.
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine->step_frame(dt);
  }
};

// Values set while the scene is being built are kept by the component and handed to the device
// when it attaches. A play() made that early is not remembered: the list of plays is still empty
// after loading.
TEST(AudioSource, SettingsMadeBeforeAttachReachTheDeviceAtAttach) {
  AudioSource* src = nullptr;
  Fixture f([&](Scene& s) {
    src = &s.create("Main Camera")->add<AudioSource>();
    src->set_clip(tone("Dub2", 3.0f));
    src->set_loop(true);
    src->set_pitch(0.5f);
    src->set_volume(0.25f);
    src->play();  // not attached yet: nothing to play on
  });
  const SourceId id = src->source_id();
  ASSERT_NE(id, kNoSource);
  EXPECT_EQ(f.device->clip(id)->name, "Dub2");
  EXPECT_TRUE(f.device->loop(id));
  EXPECT_FLOAT_EQ(f.device->pitch(id), 0.5f);
  EXPECT_FLOAT_EQ(f.device->volume(id), 0.25f);
  EXPECT_TRUE(f.device->plays().empty());

  src->play();
  src->play_one_shot(tone("BoostSFx", 0.5f), 0.8f);
  src->set_pitch(0.4f);
  ASSERT_EQ(f.device->plays().size(), 2u);
  // The one-shot's scale and the source's volume are recorded separately, as 0.8 and 0.25, and not
  // as their product.
  EXPECT_FLOAT_EQ(f.device->plays()[1].volume_scale, 0.8f);
  EXPECT_FLOAT_EQ(f.device->plays()[1].volume, 0.25f);
  EXPECT_FLOAT_EQ(f.device->changes().back().value, 0.4f);
  EXPECT_TRUE(src->is_playing());
}

// A template original has no device source, while each copy gets one of its own. The second copy
// is made from the first, which is already playing, so this also shows that a live source id is
// not carried over by copying.
TEST(AudioSource, TemplateCopyGetsItsOwnSourceWithTheSettings) {
  Fixture f([](Scene&) {});
  f.engine->resources().add_template("Beam", [](Object& root) {
    auto& a = root.add<AudioSource>();
    a.set_clip(tone("hum", 1.0f));
    a.set_loop(true);
    a.set_volume(0.6f);
    a.set_play_on_enable(true);
  });
  Object* original = f.engine->resources().template_object("Beam");
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->get<AudioSource>()->source_id(), kNoSource);  // originals never sound

  Object* a = f.engine->scene().instantiate(*original);
  Object* b = f.engine->scene().instantiate(*a);
  AudioSource* sa = a->get<AudioSource>();
  AudioSource* sb = b->get<AudioSource>();
  ASSERT_NE(sa->source_id(), kNoSource);
  ASSERT_NE(sb->source_id(), kNoSource);
  EXPECT_NE(sa->source_id(), sb->source_id());
  EXPECT_TRUE(sa->is_playing());  // played on enable
  EXPECT_TRUE(sb->is_playing());
  EXPECT_FLOAT_EQ(f.device->volume(sb->source_id()), 0.6f);

  // Stopping one copy must leave the other sounding, which would fail if they shared a source.
  sa->stop();
  EXPECT_FALSE(sa->is_playing());
  EXPECT_TRUE(sb->is_playing());

  const SourceId gone = sb->source_id();
  // The id is saved first, because the component may not be used once its object is destroyed. A
  // frame is run before checking that the device has let the source go.
  f.engine->scene().destroy(*b);
  f.frames(1);
  EXPECT_FALSE(f.device->has_source(gone));
}

// Disabling the component and deactivating its object both silence it, and turning either back on
// starts the clip again because play on enable is set. The music source lacks that setting and
// stays silent after loading.
TEST(AudioSource, DeactivatingOrDisablingStopsItAndPlayOnEnableRestartsIt) {
  AudioSource* beam = nullptr;
  AudioSource* music = nullptr;
  Object* holder = nullptr;
  Fixture f([&](Scene& s) {
    holder = s.create("BeamPower");
    beam = &holder->add<AudioSource>();
    beam->set_clip(tone("hum", 1.0f));
    beam->set_loop(true);
    beam->set_play_on_enable(true);
    music = &s.create("Main Camera")->add<AudioSource>();
    music->set_clip(tone("song", 10.0f));
  });
  EXPECT_TRUE(beam->is_playing());
  EXPECT_FALSE(music->is_playing());  // no play on enable

  beam->play_one_shot(tone("zap", 1.0f));
  // Disabling ends running one-shots as well as the clip, and until it is enabled again new plays
  // of both kinds are ignored.
  beam->set_enabled(false);
  EXPECT_FALSE(beam->is_playing());
  EXPECT_EQ(f.device->one_shots_playing(beam->source_id()), 0);
  beam->play();  // disabled: nothing
  beam->play_one_shot(tone("zap", 1.0f));
  EXPECT_FALSE(beam->is_playing());
  EXPECT_EQ(f.device->one_shots_playing(beam->source_id()), 0);
  beam->set_enabled(true);
  EXPECT_TRUE(beam->is_playing());

  holder->set_active(false);
  EXPECT_FALSE(beam->is_playing());
  holder->set_active(true);
  EXPECT_TRUE(beam->is_playing());
}

// The clip's position follows real time: 60 frames at scale 0 still move it by 1 s, and 30 more at
// scale 3 by only 0.5 s.
TEST(AudioSource, PlaysInRealTimeWhateverTheTimeScaleAndMuteKeepsItPlaying) {
  AudioSource* music = nullptr;
  Fixture f([&](Scene& s) {
    music = &s.create("Main Camera")->add<AudioSource>();
    music->set_clip(tone("song", 2.0f));
  });
  music->play();
  f.engine->time().scale = 0.0f;  // paused game
  f.frames(60);
  EXPECT_NEAR(music->time(), 1.0f, 0.02f);
  f.engine->time().scale = 3.0f;
  f.frames(30);
  EXPECT_NEAR(music->time(), 1.5f, 0.02f);

  AudioSystem& audio = *f.engine->system<AudioSystem>();
  audio.set_muted(true);
  EXPECT_TRUE(audio.muted());
  EXPECT_TRUE(f.device->muted());
  EXPECT_TRUE(music->is_playing());
  // 40 frames add about 0.67 s to the 1.5 s already played, which passes the 2 s length. The clip
  // therefore ends while muted, so mute silences the output without pausing it.
  f.frames(40);
  EXPECT_FALSE(music->is_playing());  // ran to its end, unheard
  audio.set_muted(false);
  EXPECT_FALSE(f.device->muted());
}

// With no audio system in the engine the component never gets a source id. Its settings can still
// be written and read, while play calls do nothing and the time stays 0.
TEST(AudioSource, WithoutAnAudioSystemItKeepsSettingsAndStaysSilent) {
  AudioSource* src = nullptr;
  Engine e;
  e.register_scene("t", [&](Scene& s) { src = &s.create("Main Camera")->add<AudioSource>(); });
  e.load_scene("t");
  src->set_clip(tone("song", 1.0f));
  src->set_pitch(2.0f);
  src->play();
  src->play_one_shot(tone("x", 1.0f));
  e.step_frame(1.0 / 60.0);
  EXPECT_FALSE(src->is_playing());
  EXPECT_EQ(src->time(), 0.0f);
  EXPECT_FLOAT_EQ(src->pitch(), 2.0f);
  EXPECT_EQ(src->source_id(), kNoSource);
}

// Taking the log also empties it, so the second take finds nothing. Clips are listed by name in
// the order played.
TEST(AudioSystem, OneShotLogListsClipsSinceTheLastTakeAndStaysBounded) {
  AudioSource* src = nullptr;
  Fixture f([&](Scene& s) { src = &s.create("Main Camera")->add<AudioSource>(); });
  AudioSystem& audio = *f.engine->system<AudioSystem>();
  src->play_one_shot(tone("Jump", 0.1f));
  src->play_one_shot(tone("Crash Hit", 0.1f), 0.5f);
  src->play_one_shot(nullptr);  // no clip: nothing played, nothing logged
  EXPECT_EQ(audio.take_one_shots(), (std::vector<std::string>{"Jump", "Crash Hit"}));
  EXPECT_TRUE(audio.take_one_shots().empty());
  // Three Old clips go in first, followed by exactly as many New ones as the log can hold. Being
  // three over the limit must push out the three oldest, which leaves New at the front.
  for (size_t i = 0; i < AudioSystem::kMaxOneShotLog + 3; ++i) src->play_one_shot(tone(i < 3 ? "Old" : "New", 0.01f));
  const auto log = audio.take_one_shots();
  EXPECT_EQ(log.size(), AudioSystem::kMaxOneShotLog);
  EXPECT_EQ(log.front(), "New");
}

// A null pointer is replaced inside the constructor, so device() can be used without a check.
TEST(AudioSystem, NullDeviceWhenGivenNone) {
  AudioSystem audio(nullptr);
  EXPECT_EQ(audio.device().backend(), "null");
}

}  // namespace
}  // namespace bb
