// Lookup rules and template copies.
#include <gtest/gtest.h>

#include "engine/core/first_of.h"
#include "engine/core/recent_lookups.h"
#include "recorder.h"

namespace bb::test {
namespace {

TEST(Lookup, FindByNameSeesActiveObjectsOnlyWhileChildLookupSeesAll) {
  Object *menu = nullptr, *tutorial = nullptr, *bar = nullptr;
  auto e = make_engine([&](Scene& s) {
    menu = s.create("Main Menu");
    tutorial = s.create("Tutorial", menu);
    Object* gui = s.create("GUI Settings");
    bar = s.create("Power Bar", gui);
    bar->set_active(false);
    s.create("Life", bar);  // active itself, hidden by its inactive parent
  });
  struct Case {
    const char* name;
    bool found;
  };
  for (auto [name, found] : {Case{"Main Menu", true}, Case{"Tutorial", true}, Case{"Power Bar", false},
                              Case{"Life", false}, Case{"GUI Settings", true}, Case{"Nobody", false}}) {
    EXPECT_EQ(e->scene().find(name) != nullptr, found) << name;
  }
  tutorial->set_active(false);
  EXPECT_EQ(e->scene().find("Tutorial"), nullptr);
  EXPECT_EQ(menu->child("Tutorial"), tutorial);  // child lookup ignores activity
  menu->set_active(false);
  EXPECT_EQ(menu->child("Tutorial"), tutorial);
  bar->set_active(true);
  EXPECT_EQ(e->scene().find("Life")->parent(), bar);
  EXPECT_EQ(bar->child("Nope"), nullptr);
}

TEST(Lookup, SameNameReturnsTheEarliestActiveAndRenameMovesTheIndex) {
  Object *a = nullptr, *b = nullptr;
  auto e = make_engine([&](Scene& s) {
    a = s.create("1");
    b = s.create("1");
  });
  EXPECT_EQ(e->scene().find("1"), a);
  a->set_active(false);
  EXPECT_EQ(e->scene().find("1"), b);
  b->set_name("Player");
  EXPECT_EQ(e->scene().find("1"), nullptr);
  EXPECT_EQ(e->scene().find("Player"), b);
}

// Lookups remember what a name's characters found; one buffer holding another name later, or a
// name that had no object until one is made or renamed to it, must find that name's own object.
TEST(Lookup, FindByABufferRewrittenWithAnotherNameOrAfterTheNameAppears) {
  Object *a = nullptr, *b = nullptr;
  auto e = make_engine([&](Scene& s) {
    a = s.create("Pad A");
    b = s.create("Pad B");
  });
  Scene& scene = e->scene();
  std::string name = "Pad A";
  EXPECT_EQ(scene.find(name), a);
  name[4] = 'B';  // same characters' address and length, another name
  EXPECT_EQ(scene.find(name), b);
  name[4] = 'C';
  EXPECT_EQ(scene.find(name), nullptr);
  Object* c = scene.create("Pad C");
  EXPECT_EQ(scene.find(name), c);
  const std::string later = "Pad D";
  EXPECT_EQ(scene.find(later), nullptr);
  a->set_name("Pad D");
  EXPECT_EQ(scene.find(later), a);
  // Tags alike.
  std::string tag = "TagA";
  EXPECT_TRUE(scene.find_all_by_tag(tag).empty());
  b->set_tag("TagA");
  EXPECT_EQ(scene.find_all_by_tag(tag), std::vector<Object*>{b});
  c->set_tag("TagB");
  tag[3] = 'B';
  int seen = 0;
  scene.for_each_with_tag(tag, [&](Object& o) {
    EXPECT_EQ(&o, c);
    ++seen;
  });
  EXPECT_EQ(seen, 1);
}

// A remembered answer is given only for the very text it was remembered for: a buffer with any
// one character changed in place (same address, same length) is another name, at every length
// the comparison handles in its own way.
TEST(Lookup, ARememberedNameAnswersOnlyForTheSameTextAtEveryLength) {
  for (std::size_t n : {1u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 15u, 16u, 17u, 23u, 24u, 33u, 40u}) {
    RecentLookups<int> recent;
    std::string name(n, 'a');
    for (std::size_t i = 0; i < n; ++i) name[i] = static_cast<char>('a' + i % 26);
    recent.put(name, 7);
    ASSERT_NE(recent.get(name), nullptr) << n;
    EXPECT_EQ(*recent.get(name), 7);
    for (std::size_t i = 0; i < n; ++i) {
      const char was = name[i];
      name[i] = '#';
      EXPECT_EQ(recent.get(name), nullptr) << "length " << n << ", character " << i;
      name[i] = was;
    }
    EXPECT_EQ(recent.get(std::string_view(name).substr(0, n - 1)), nullptr) << n;
  }
}

TEST(Lookup, FindAllByTagReturnsActiveObjectsInCreationOrder) {
  auto e = make_engine([&](Scene& s) {
    s.create("P1")->set_tag("Player");
    s.create("P2")->set_tag("Player");
    Object* off = s.create("P3");
    off->set_tag("Player");
    off->set_active(false);
    s.create("Plain");
  });
  auto players = e->scene().find_all_by_tag("Player");
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0]->name(), "P1");
  EXPECT_EQ(players[1]->name(), "P2");
  EXPECT_EQ(e->scene().find_all_by_tag("Untagged").size(), 1u);
  e->scene().find("P1")->set_tag("");  // no tag means "Untagged"
  EXPECT_EQ(e->scene().find("P1")->tag(), "Untagged");
  EXPECT_EQ(e->scene().find_all_by_tag("Player").size(), 1u);
}

TEST(Templates, CopiesAreNamedWithCloneOncePerGeneration) {
  Log log;
  auto e = make_engine([&](Scene&) {});
  e->resources().add_template("Row1", [&](Object& root) {
    root.set_tag("Cubes");
    root.add<Recorder>(&log);
    e->resources().template_object("Row1");  // re-entrant lookup during build is harmless
    root.scene().create("Obstacle", &root);
  });
  Object* original = e->resources().template_object("Row1");
  ASSERT_NE(original, nullptr);
  EXPECT_TRUE(log.empty());  // originals never run handlers
  EXPECT_EQ(e->scene().find("Row1"), nullptr);  // nor are they found in the scene

  Object* copy = e->scene().instantiate(*original, Vec3{3, 2.5f, 2}, Quat{});
  EXPECT_EQ(copy->name(), "Row1(Clone)");
  EXPECT_EQ(copy->tag(), "Cubes");
  EXPECT_NE(copy->child("Obstacle"), nullptr);
  EXPECT_EQ(copy->position(), (Vec3{3, 2.5f, 2}));
  EXPECT_EQ(log, (Log{"Row1(Clone):create", "Row1(Clone):enable"}));  // before instantiate returns

  Object* copy2 = e->scene().instantiate(*copy);
  EXPECT_EQ(copy2->name(), "Row1(Clone)(Clone)");
  EXPECT_EQ(e->resources().template_object("Nope"), nullptr);
}

TEST(Templates, CopyOfAnInactiveTemplateStaysInactiveUntilActivated) {
  Log log;
  auto e = make_engine([&](Scene&) {});
  e->resources().add_template("Ufo", [&](Object& root) {
    root.add<Recorder>(&log);
    root.set_active(false);
  });
  Object* copy = e->scene().instantiate(*e->resources().template_object("Ufo"));
  EXPECT_FALSE(copy->active());
  EXPECT_TRUE(log.empty());
  copy->set_active(true);
  EXPECT_EQ(log, (Log{"Ufo(Clone):create", "Ufo(Clone):enable"}));
}

TEST(Lookup, FirstComponentOfATypeIsOnAnActiveObject) {
  Log log;
  auto e = make_engine([&](Scene& s) {
    Object* a = s.create("A");
    a->add<Recorder>(&log);
    a->set_active(false);
    s.create("B")->add<Recorder>(&log);
  });
  EXPECT_EQ(&e->scene().find_first<Recorder>()->object(), e->scene().find("B"));
}

// Component types asked of Object::get: the exact type, a base, an unrelated type, and the same
// questions again (answered from the kind tables) on copies and on objects made later.
class Shape : public Component {
 public:
  virtual int corners() const = 0;
};
class Square : public ComponentOf<Square, Shape> {
 public:
  int corners() const override { return 4; }
};
class Label : public ComponentOf<Label> {};

TEST(Lookup, GetFindsAComponentByItsTypeOrABase) {
  Log log;
  auto e = make_engine([&](Scene& s) {
    Object* a = s.create("A");
    a->add<Label>();
    a->add<Square>();
    s.create("B")->add<Recorder>(&log);
  });
  for (int round = 0; round < 2; ++round) {
    Object& a = *e->scene().find("A");
    EXPECT_EQ(a.get<Shape>(), a.get<Square>()) << round;
    EXPECT_EQ(a.get<Shape>()->corners(), 4);
    EXPECT_EQ(a.get<Component>(), a.components().front().get());
    EXPECT_EQ(a.get<Recorder>(), nullptr);
    EXPECT_EQ(a.get<Behaviour>(), nullptr);
    Object& b = *e->scene().find("B");
    EXPECT_EQ(b.get<Behaviour>(), b.get<Recorder>());
    EXPECT_EQ(b.get<Shape>(), nullptr);
    Object* copy = e->scene().instantiate(a);
    EXPECT_NE(copy->get<Shape>(), nullptr);
    EXPECT_NE(copy->get<Shape>(), a.get<Shape>());
    EXPECT_NE(copy->get<Label>(), nullptr);
  }
}

// A remembered "first T" follows every way the answer can change.
TEST(Lookup, FirstOfFollowsDestructionActivationAndNewObjects) {
  Log log;
  Object *early = nullptr, *late = nullptr;
  auto e = make_engine([&](Scene& s) {
    early = s.create("Early");
    early->add<Recorder>(&log);
    early->set_active(false);
    late = s.create("Late");
  });
  Scene& scene = e->scene();
  FirstOf<Recorder> first;
  EXPECT_EQ(first.get(scene), nullptr);
  late->add<Recorder>(&log);  // gained a component
  EXPECT_EQ(&first.get(scene)->object(), late);
  early->set_active(true);  // an earlier object became active
  EXPECT_EQ(&first.get(scene)->object(), early);
  early->set_active(false);
  EXPECT_EQ(&first.get(scene)->object(), late);
  scene.destroy(*late);
  frames(*e, 1);
  EXPECT_EQ(first.get(scene), nullptr);
  Object* fresh = scene.create("Fresh");  // nothing found before: new objects count
  fresh->add<Recorder>(&log);
  EXPECT_EQ(&first.get(scene)->object(), fresh);
  Object* copy = scene.instantiate(*fresh);
  EXPECT_EQ(&first.get(scene)->object(), fresh);  // later objects never come first
  fresh->set_parent(early);  // under an inactive parent
  EXPECT_EQ(&first.get(scene)->object(), copy);
}

// Systems are found by exact type or by a base, and a system added later is found too.
class Counter : public System {
 public:
  virtual int count() const { return 1; }
};
class Doubler : public Counter {
 public:
  int count() const override { return 2; }
};

TEST(Lookup, SystemsAreFoundByTypeOrBaseAndAfterLaterAdds) {
  Engine e;
  EXPECT_EQ(e.system<Counter>(), nullptr);
  Doubler& d = e.add_system(std::make_unique<Doubler>());
  EXPECT_EQ(e.system<Counter>(), &d);
  EXPECT_EQ(e.system<Doubler>(), &d);
  Counter& c = e.add_system(std::make_unique<Counter>());
  EXPECT_EQ(e.system<Counter>(), &c);  // the exact type comes first
  EXPECT_EQ(e.system<Doubler>(), &d);
}

}  // namespace
}  // namespace bb::test
