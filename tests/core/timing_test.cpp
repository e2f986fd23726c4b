// Time, the frame order, fixed steps, schedules, sequences and determinism.
#include <gtest/gtest.h>

#include "recorder.h"

namespace bb::test {
namespace {

// A system that records the phases it is called in, around a recording behaviour.
class PhaseRecorder : public System {
 public:
  explicit PhaseRecorder(Log* log) : log_(log) {}
  void input_phase(Engine&) override { log_->push_back("input"); }
  void physics_step(Engine&, float) override { log_->push_back("physics"); }
  void frame_end(Engine&) override { log_->push_back("end"); }
  void render_phase(Engine&) override { log_->push_back("render"); }

 private:
  Log* log_;
};

class Ticker : public BehaviourOf<Ticker> {
 public:
  explicit Ticker(Log* log) : log_(log) {}
  void on_start() override {
    // With no delay and a period of 1 s, this fires in the first 0.02 s frame and not in the
    // second, which ends at 0.04 s.
    schedule("Tick", 0, 1.0f, [this] { log_->push_back("schedule"); });
    start_sequence("Seq", run());
  }
  void on_step() override { log_->push_back("step"); }
  void on_frame() override { log_->push_back("frame"); }
  Sequence run() {
    for (;;) {
      // Suspends before the first entry, so starting the sequence logs nothing, and each later
      // frame resumes it for one entry. Without the wait the loop would never hand control back.
      co_await wait(0);
      log_->push_back("sequence");
    }
  }
  // Logs "destroyed" because the test reaches this handler by destroying an object that is still
  // active.
  void on_disable() override { log_->push_back("destroyed"); }

 private:
  Log* log_;
};

TEST(FrameOrder, PhasesRunInTheirDocumentedOrder) {
  Log log;
  Engine e;
  e.add_system(std::make_unique<PhaseRecorder>(&log));
  e.register_scene("t", [&](Scene& s) { s.create("T")->add<Ticker>(&log); });
  e.load_scene("t");
  log.clear();
  e.step_frame(0.02);  // exactly one physics step
  EXPECT_EQ(log, (Log{"input", "step", "physics", "frame", "schedule", "sequence", "end", "render"}));
  log.clear();
  // Destruction is only requested here: the object still gets its step, frame and sequence turns,
  // and is disabled after them but before the systems' frame end.
  e.scene().destroy(*e.scene().find("T"));
  e.step_frame(0.02);
  EXPECT_EQ(log, (Log{"input", "step", "physics", "frame", "sequence", "destroyed", "end", "render"}));
}

TEST(Time, FixedStepsFollowGameTimeThroughAnAccumulator) {
  struct Case {
    float scale;
    int frames;
    double dt;
    int steps;
  };
  // A step is 0.02 s of game time, so 60 frames of 1/60 s give 1 s and 50 steps, and half scale
  // gives 25. In the last case each 5 s frame counts as 0.1 s, so three frames make 0.3 s and 15
  // steps.
  for (Case c : {Case{1, 60, 1.0 / 60, 50}, Case{0.5f, 60, 1.0 / 60, 25}, Case{0, 60, 1.0 / 60, 0},
                 Case{1, 3, 5.0, 15} /* frames clamped to 0.1 s */}) {
    Log log;
    Recorder* r = nullptr;
    auto e = make_engine([&](Scene& s) { r = &s.create("R")->add<Recorder>(&log); });
    r->record_steps = true;
    e->time().scale = c.scale;
    frames(*e, c.frames, c.dt);
    EXPECT_EQ(std::count(log.begin(), log.end(), "R:step"), c.steps) << c.scale << " " << c.dt;
    EXPECT_NEAR(e->time().game_time, c.frames * std::min(c.dt, 0.1) * c.scale, 1e-6);
  }
}

class Waiter : public BehaviourOf<Waiter> {
 public:
  void on_start() override { start_sequence("Steps", steps()); }
  Sequence steps() {
    stage = 1;
    co_await wait(0.5f);
    stage = 2;
    co_await wait(1.0f);
    stage = 3;
  }
  int stage = 0;
};

TEST(Sequences, WaitInGameTimeStandStillAtScaleZeroAndEndWithTheirObject) {
  Waiter* w = nullptr;
  auto e = make_engine([&](Scene& s) { w = &s.create("W")->add<Waiter>(); });
  EXPECT_EQ(w->stage, 1);  // runs at once up to its first wait
  // 29 frames are about 0.483 s, just short of the 0.5 s wait; the next frame completes it.
  frames(*e, 29);
  EXPECT_EQ(w->stage, 1);
  frames(*e, 1);  // 0.5 s of game time
  EXPECT_EQ(w->stage, 2);
  e->time().scale = 0;
  frames(*e, 600);
  EXPECT_EQ(w->stage, 2);
  e->time().scale = 2;
  frames(*e, 30);  // 1 s of game time in 0.5 s of real time
  EXPECT_EQ(w->stage, 3);

  // Destroying the object and merely deactivating it must both drop its sequence within one frame.
  for (bool destroy : {true, false}) {
    Waiter* v = nullptr;
    auto f = make_engine([&](Scene& s) { v = &s.create("V")->add<Waiter>(); });
    Object& obj = v->object();
    if (destroy) f->scene().destroy(obj);
    else obj.set_active(false);
    frames(*f, 1);
    EXPECT_EQ(f->scene().running_sequences(), 0u);
    if (!destroy) {
      obj.set_active(true);  // coming back does not resume the old sequence
      // Two seconds would be enough for both waits, 1.5 s in all, so a stage still at 1 shows that
      // the sequence was neither resumed nor started afresh.
      frames(*f, 120);
      EXPECT_EQ(v->stage, 1);
    }
  }
}

class Multi : public BehaviourOf<Multi> {
 public:
  Sequence add_after(float s) {
    co_await wait(s);
    ++count;
  }
  int count = 0;
};

TEST(Sequences, SeveralOfOneNameRunTogetherAndStopByName) {
  Multi* m = nullptr;
  auto e = make_engine([&](Scene& s) { m = &s.create("M")->add<Multi>(); });
  struct Access : Multi {
    using Multi::start_sequence;
    using Multi::stop_sequences;
  };
  auto& a = static_cast<Access&>(*m);
  a.start_sequence("Add", m->add_after(0.1f));
  a.start_sequence("Add", m->add_after(0.2f));
  a.start_sequence("Other", m->add_after(0.3f));
  // Only the 0.1 s wait has passed by now. Stopping "Add" then removes the one due at 0.2 s, while
  // "Other", due at 0.3 s, finishes during the next 30 frames and brings the count to 2.
  frames(*e, 9);  // 0.15 s
  EXPECT_EQ(m->count, 1);
  a.stop_sequences("Add");
  frames(*e, 30);
  EXPECT_EQ(m->count, 2);  // only "Other" went on
}

class Scheduled : public BehaviourOf<Scheduled> {
 public:
  void on_start() override {
    schedule("AddPoint", 0, 0.1f, [this] { ++points; });
    schedule("AddDiamond", 0, 2.0f, [this] { ++diamonds; });
    // Arguments are the name, the first delay and the period, so this one is due at 0.75, 2.25 and
    // 3.75 s.
    schedule("Late", 0.75f, 1.5f, [this] { ++late; });
  }
  void stop(std::string_view n) { cancel_schedule(n); }
  int points = 0, diamonds = 0, late = 0;
};

TEST(Schedules, FirstDelayPeriodAndCancelByName) {
  Scheduled* s = nullptr;
  auto e = make_engine([&](Scene& sc) { s = &sc.create("S")->add<Scheduled>(); });
  frames(*e, 60);  // 1 s: calls at 0, 0.1, ... , 1.0 (the first at once)
  // The tolerance of one allows for rounding in the summed frame times, which can move the call
  // due at exactly 1.0 s into the neighbouring frame.
  EXPECT_NEAR(s->points, 11, 1);
  EXPECT_EQ(s->diamonds, 1);
  EXPECT_EQ(s->late, 1);
  frames(*e, 60);  // 2 s
  EXPECT_EQ(s->diamonds, 2);  // 0 and 2 s
  EXPECT_EQ(s->late, 1);
  int before = s->points;
  s->stop("AddPoint");
  frames(*e, 60);  // 3 s
  EXPECT_EQ(s->points, before);
  EXPECT_EQ(s->late, 2);  // 0.75 and 2.25
  EXPECT_EQ(s->diamonds, 2);
  e->time().scale = 0;  // stands still at scale 0
  frames(*e, 600);
  EXPECT_EQ(s->late, 2);
  e->time().scale = 1;
  // 45 frames add 0.75 s to the 3 s already played; the 600 frames at scale 0 added nothing, so
  // the call due at 3.75 s is reached now.
  frames(*e, 45);
  EXPECT_EQ(s->late, 3);  // 3.75 reached
}

TEST(Schedules, ScoreRisesTenPerSecondOfGameTime) {
  Scheduled* s = nullptr;
  auto e = make_engine([&](Scene& sc) { s = &sc.create("S")->add<Scheduled>(); });
  e->time().scale = 1.5f;  // frames of 0.025 s; no call is lost
  frames(*e, 400);         // 10 s of game time
  // Calls at 0, 0.1, ... , 10.0 s make 101, one every four frames. A schedule that slipped by a
  // frame in each period would manage only about 80 in 400 frames, far outside the tolerance.
  EXPECT_NEAR(s->points, 101, 1);
}

// A little game of chance: each frame draws, the log is the run's fingerprint.
class Gambler : public BehaviourOf<Gambler> {
 public:
  explicit Gambler(Log* log) : log_(log) {}
  void on_frame() override {
    log_->push_back(std::to_string(random().int_inclusive(0, 8)) + "/" +
                    std::to_string(random().float_inclusive(0.15f, 0.5f)));
  }

 private:
  Log* log_;
};

TEST(Determinism, ASeededRunRepeatsExactly) {
  // Each run builds its own engine and log, so no generator state carries over and the seed is the
  // only thing that differs between runs.
  auto run = [](uint64_t seed) {
    Log log;
    auto e = make_engine([&](Scene& s) { s.create("G")->add<Gambler>(&log); }, seed);
    frames(*e, 200);
    return log;
  };
  EXPECT_EQ(run(42), run(42));
  // Guards against a generator that ignores its seed, which would pass the check above just as
  // well.
  EXPECT_NE(run(42), run(43));
}

}  // namespace
}  // namespace bb::test
