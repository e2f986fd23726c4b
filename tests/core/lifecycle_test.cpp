// The lifecycle rules: creation before start, handler order, deferred destroy and reload,
// activation later, keeping objects across reloads, handler stops.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "recorder.h"

namespace bb::test {
namespace {

TEST(Lifecycle, EveryCreationHandlerRunsBeforeAnySceneStartHandler) {
  Log log;
  auto e = make_engine([&](Scene& s) {
    s.create("A")->add<Recorder>(&log);
    Object* b = s.create("B");
    b->add<Recorder>(&log);
    s.create("C", b)->add<Recorder>(&log);
  });
  EXPECT_EQ(log, (Log{"A:create", "A:enable", "B:create", "B:enable", "C:create", "C:enable", "A:start",
                      "B:start", "C:start"}));
}

TEST(Lifecycle, InactiveObjectIsCreatedOnFirstActivationAndStartsBeforeItsFirstFrame) {
  Log log;
  Object* late = nullptr;
  auto e = make_engine([&](Scene& s) {
    late = s.create("Late");
    late->add<Recorder>(&log).record_frames = true;
    late->set_active(false);
  });
  frames(*e, 2);
  EXPECT_TRUE(log.empty());
  late->set_active(true);
  EXPECT_EQ(log, (Log{"Late:create", "Late:enable"}));
  frames(*e, 1);
  EXPECT_EQ(log, (Log{"Late:create", "Late:enable", "Late:start", "Late:frame"}));
  late->set_active(false);
  late->set_active(true);  // created once only; enabled again; started once only
  EXPECT_EQ(log.back(), "Late:enable");
  EXPECT_EQ(std::count(log.begin(), log.end(), "Late:create"), 1);
}

TEST(Lifecycle, DisabledBehaviourSkipsFrameAndStartUntilEnabled) {
  Log log;
  Recorder* r = nullptr;
  auto e = make_engine([&](Scene& s) {
    r = &s.create("A")->add<Recorder>(&log);
    r->record_frames = true;
    r->set_enabled(false);
  });
  EXPECT_EQ(log, (Log{"A:create"}));
  frames(*e, 1);
  r->set_enabled(true);
  frames(*e, 1);
  EXPECT_EQ(log, (Log{"A:create", "A:enable", "A:start", "A:frame"}));
}

// A behaviour that asks for something at a chosen moment and then keeps writing.
class Requester : public BehaviourOf<Requester> {
 public:
  enum class What { destroy_self, reload };
  Requester(Log* log, What what) : log_(log), what_(what) {}
  void on_frame() override {
    if (done_) return;
    done_ = true;
    if (what_ == What::destroy_self) scene().destroy(object());
    else engine().reload_scene();
    // The requesting handler runs to its end, and the object is still there.
    log_->push_back(std::string("after request, found=") + (find(object().name()) ? "1" : "0"));
  }

 private:
  Log* log_;
  What what_;
  bool done_ = false;
};

TEST(Lifecycle, DestroyAndReloadTakeEffectAtTheEndOfTheFrame) {
  struct Case {
    Requester::What what;
  };
  for (Case c : {Case{Requester::What::destroy_self}, Case{Requester::What::reload}}) {
    Log log;
    int builds = 0;
    auto e = make_engine([&](Scene& s) {
      ++builds;
      Object* a = s.create("Asker");
      a->add<Requester>(&log, c.what);
      Object* w = s.create("Witness");  // runs after the asker in the same frame
      w->add<Recorder>(&log).record_frames = true;
    });
    log.clear();
    frames(*e, 1);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "after request, found=1");
    EXPECT_EQ(log[1], "Witness:frame");  // the rest of the frame still runs
    if (c.what == Requester::What::destroy_self) {
      EXPECT_EQ(e->scene().find("Asker"), nullptr);
      EXPECT_EQ(builds, 1);
    } else {
      EXPECT_EQ(builds, 2);
      EXPECT_NE(e->scene().find("Asker"), nullptr);
    }
  }
}

TEST(Lifecycle, DelayedDestroyCountsGameTime) {
  Object* o = nullptr;
  auto e = make_engine([&](Scene& s) { o = s.create("X"); });
  ObjectId id = o->id();
  e->scene().destroy(*o, 0.5f);
  frames(*e, 29);  // 0.483 s
  EXPECT_NE(e->scene().get(id), nullptr);
  e->time().scale = 0;
  frames(*e, 100);
  EXPECT_NE(e->scene().get(id), nullptr);
  e->time().scale = 1;
  frames(*e, 2);
  EXPECT_EQ(e->scene().get(id), nullptr);  // the stale id resolves to nothing
}

TEST(Lifecycle, KeptObjectSurvivesReloadAndIsNotCreatedAgain) {
  Log log;
  int builds = 0;
  auto e = make_engine([&](Scene& s) {
    ++builds;
    if (builds == 1) {
      Object* keep = s.create("Keeper");
      keep->add<Recorder>(&log);
      s.keep_across_reloads(*keep);
    }
    s.create("Plain");
  });
  ObjectId plain = e->scene().find("Plain")->id();
  e->reload_scene();
  frames(*e, 1);
  EXPECT_EQ(builds, 2);
  EXPECT_NE(e->scene().find("Keeper"), nullptr);
  EXPECT_EQ(e->scene().get(plain), nullptr);
  EXPECT_NE(e->scene().find("Plain"), nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Keeper:create"), 1);
}

// Counts its own end; reads its object's name on the way, which must still be there.
class Counted : public ComponentOf<Counted> {
 public:
  explicit Counted(std::vector<std::string>* freed) : freed_(freed) {}
  ~Counted() override { freed_->push_back(object().name()); }

 private:
  std::vector<std::string>* freed_;
};

TEST(Lifecycle, AReloadTakesItsObjectsOutAtOnceAndFreesThemOverTheNextFrames) {
  std::vector<std::string> freed;
  auto e = make_engine([&](Scene& s) {
    for (int i = 0; i < 10; ++i) {
      Object* row = s.create("Row");
      row->add<Counted>(&freed);
      for (int j = 0; j < 9; ++j) {
        Object* piece = s.create("Piece", row);
        piece->set_tag("Piece");
        piece->add<Counted>(&freed);
      }
    }
  });
  const ObjectId first = e->scene().find("Piece")->id();
  e->reload_scene();
  frames(*e, 1);
  // Nothing of the old scene is found any more, though none of it is freed yet.
  EXPECT_EQ(e->scene().get(first), nullptr);
  EXPECT_EQ(e->scene().object_count(), 100u);
  std::vector<Object*> tagged = e->scene().find_all_by_tag("Piece");
  EXPECT_EQ(tagged.size(), 90u);
  for (Object* o : tagged) EXPECT_FALSE(o->destroyed());
  EXPECT_NE(e->scene().find("Piece"), nullptr);
  EXPECT_EQ(e->scene().find("Piece")->parent()->children().size(), 9u);
  EXPECT_TRUE(freed.empty());
  frames(*e, 4);  // 32 a frame
  EXPECT_EQ(freed.size(), 100u);
  EXPECT_EQ(std::count(freed.begin(), freed.end(), "Row"), 10);

  // A reload soon after another frees what the first left before it clears: one scene waits.
  e->reload_scene();
  frames(*e, 2);
  e->reload_scene();
  frames(*e, 1);
  EXPECT_EQ(freed.size(), 200u);  // the first two scenes; the third waits
  e.reset();
  EXPECT_EQ(freed.size(), 400u);
}

class Stopper : public BehaviourOf<Stopper> {
 public:
  void on_frame() override {
    ++steps;
    require(find("Nowhere"));
    ++steps;  // never reached
  }
  int steps = 0;
};

class Thrower : public BehaviourOf<Thrower> {
 public:
  void on_frame() override { throw std::runtime_error("boom"); }
};

TEST(Lifecycle, MissingObjectStopsTheHandlerQuietlyWhileRealErrorsAreReported) {
  Stopper* st = nullptr;
  auto e = make_engine([&](Scene& s) {
    st = &s.create("S")->add<Stopper>();
    s.create("T")->add<Thrower>();
  });
  LogCapture capture;
  frames(*e, 3);
  EXPECT_EQ(st->steps, 3);  // one step per frame, then the stop; the engine goes on
  EXPECT_EQ(e->error_count(), 3);
  EXPECT_TRUE(capture.contains("boom"));
  EXPECT_FALSE(capture.contains("Nowhere"));
}

class Spawner : public BehaviourOf<Spawner> {
 public:
  explicit Spawner(Log* log) : log_(log) {}
  void on_frame() override {
    if (spawned_) return;
    spawned_ = true;
    Object* o = scene().create("Child");
    o->add<Recorder>(log_).record_frames = true;
  }

 private:
  Log* log_;
  bool spawned_ = false;
};

TEST(Lifecycle, BehaviourAddedDuringAPassFirstRunsInTheNextPass) {
  Log log;
  auto e = make_engine([&](Scene& s) { s.create("Spawner")->add<Spawner>(&log); });
  frames(*e, 1);
  EXPECT_EQ(log, (Log{"Child:create", "Child:enable"}));
  frames(*e, 1);
  EXPECT_EQ(log, (Log{"Child:create", "Child:enable", "Child:start", "Child:frame"}));
}

// Hides "A" and "B" and shows "C" once, from its frame handler, between "A" and "B".
class Toggler : public BehaviourOf<Toggler> {
 public:
  void on_frame() override {
    if (!armed) return;
    armed = false;
    a->set_active(false);
    b->set_active(false);
    c->set_active(true);
  }
  bool armed = false;
  Object *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST(Lifecycle, AFramePassSeesWhatEarlierHandlersOfThatPassShowedOrHid) {
  Log log;
  Toggler* toggler = nullptr;
  Object* c = nullptr;
  auto e = make_engine([&](Scene& s) {
    Object* a = s.create("A");
    toggler = &s.create("Toggle")->add<Toggler>();
    Object* b = s.create("B");
    c = s.create("C");
    for (Object* o : {a, b, c, s.create("D")}) o->add<Recorder>(&log).record_frames = true;
    toggler->a = a, toggler->b = b, toggler->c = c;
  });
  auto frames_logged = [&] {
    log.clear();
    frames(*e, 1);
    Log ran;
    for (const std::string& l : log)
      if (l.ends_with(":frame")) ran.push_back(l);
    return ran;
  };
  EXPECT_EQ(frames_logged(), (Log{"A:frame", "B:frame", "C:frame", "D:frame"}));
  c->set_active(false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frames_logged(), (Log{"A:frame", "B:frame", "D:frame"}));
  toggler->armed = true;
  // "A" ran before it was hidden; "B", hidden ahead of its turn, does not; "C", shown ahead of it, does.
  EXPECT_EQ(frames_logged(), (Log{"A:frame", "C:frame", "D:frame"}));
  EXPECT_EQ(frames_logged(), (Log{"C:frame", "D:frame"}));
}

// Logs its steps and frames, and sleeps after each frame while `nap` holds.
class Sleeper : public BehaviourOf<Sleeper> {
 public:
  explicit Sleeper(Log* log) : log_(log) {}
  void on_enable() override { put("enable"); }
  void on_step() override { put("step"); }
  void on_frame() override {
    put("frame");
    if (nap) sleep();
  }
  bool nap = true;

 private:
  void put(const char* what) { log_->push_back(object().name() + ":" + what); }
  Log* log_;
};

// Wakes `who` once from its frame handler, when armed.
class Waker : public BehaviourOf<Waker> {
 public:
  void on_frame() override {
    if (armed && who) who->wake();
    armed = false;
  }
  Behaviour* who = nullptr;
  bool armed = false;
};

TEST(Lifecycle, ASleepingBehaviourRunsNoStepOrFrameHandlerUntilWoken) {
  Log log;
  Sleeper* sleeper = nullptr;
  Waker *early = nullptr, *late = nullptr;
  auto e = make_engine([&](Scene& s) {
    early = &s.create("Early")->add<Waker>();
    sleeper = &s.create("S")->add<Sleeper>(&log);
    late = &s.create("Late")->add<Waker>();
    early->who = late->who = sleeper;
  });
  auto frame = [&] {  // one frame of one fixed step
    log.clear();
    e->step_frame(0.02);
    return log;
  };
  EXPECT_EQ(frame(), (Log{"S:step", "S:frame"}));
  EXPECT_TRUE(sleeper->asleep());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), Log{});
  sleeper->set_enabled(false);
  sleeper->set_enabled(true);
  EXPECT_EQ(log, (Log{"S:enable"})) << "its other handlers go on";
  EXPECT_EQ(frame(), Log{}) << "enabling it again does not wake it";
  early->armed = true;
  EXPECT_EQ(frame(), (Log{"S:frame"})) << "woken ahead of its turn, it runs in that pass";
  late->armed = true;
  EXPECT_EQ(frame(), Log{}) << "woken after its turn, it runs from the next pass";
  EXPECT_EQ(frame(), (Log{"S:step", "S:frame"}));
  // A copy of a sleeping behaviour starts awake.
  Object* copy = e->scene().instantiate(sleeper->object());
  copy->get<Sleeper>()->nap = false;
  EXPECT_EQ(frame(), (Log{"S(Clone):step", "S(Clone):frame"}));
}

class Named : public BehaviourOf<Named> {
 public:
  void offer(Operations& ops) override {
    ops.add_int("StartGame", [this](int level) { last = level; });
    ops.add("Home", [this] { last = -1; });
  }
  int last = 0;
};

TEST(Lifecycle, OperationsAreCalledByName) {
  Named* n = nullptr;
  auto e = make_engine([&](Scene& s) { n = &s.create("Main Camera")->add<Named>(); });
  Object& cam = *e->scene().find("Main Camera");
  EXPECT_TRUE(cam.call("StartGame", 8));
  EXPECT_EQ(n->last, 8);
  EXPECT_TRUE(cam.call("Home"));
  EXPECT_EQ(n->last, -1);
  EXPECT_FALSE(cam.call("Nope"));
}

}  // namespace
}  // namespace bb::test
