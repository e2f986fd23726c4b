// The rebinding rules: every action keeps exactly one key and one gamepad button whatever is bound.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"

namespace bb::test {
namespace {

using Device = Bindings::Device;

// Three actions with distinct defaults. "d" is an extra key of Boost, not its main key, which the
// apply test relies on.
Bindings three() {
  std::vector<Bindings::Action> a(3);
  a[0].name = "Jump", a[0].default_key = "space", a[0].default_pad = "pad a";
  a[1].name = "Boost", a[1].default_key = "right", a[1].default_pad = "pad rightshoulder", a[1].extra_keys = {"d"};
  a[2].name = "Pause", a[2].default_key = "escape", a[2].default_pad = "pad start";
  return Bindings(a);
}

// The result of find() is used unchecked, so the action must exist; the table's "Fly" is passed to
// bind() only.
std::string key_of(const Bindings& b, const char* action) { return b.find(action)->key; }
std::string pad_of(const Bindings& b, const char* action) { return b.find(action)->pad; }

// insert() reports false in `second` for a value already in the set, which exposes a control
// shared by two actions. Keys and pads have separate sets.
void expect_each_action_has_its_own(const Bindings& b) {
  std::set<std::string> keys, pads;
  for (const auto& a : b.actions()) {
    EXPECT_FALSE(a.key.empty()) << a.name;
    EXPECT_FALSE(a.pad.empty()) << a.name;
    EXPECT_TRUE(keys.insert(a.key).second) << a.key << " twice";
    EXPECT_TRUE(pads.insert(a.pad).second) << a.pad << " twice";
  }
}

TEST(Bindings, RebindingRules) {
  struct Case {
    const char* action;
    Device device;
    const char* control;
    bool accepted;
    const char* jump_key;   // what Jump holds after it
    const char* boost_key;
    const char* jump_pad;
    const char* pause_pad;
  };
  // In a swap the previous holder receives what the action gives up: Jump takes "right" from
  // Boost, so Boost ends with Jump's "space". Binding a control the action already holds is
  // accepted and changes nothing. A refused bind leaves all four columns at their defaults.
  const Case cases[] = {
      {"Jump", Device::Key, "j", true, "j", "right", "pad a", "pad start"},                // a free key
      {"Jump", Device::Key, "right", true, "right", "space", "pad a", "pad start"},       // taken: swapped
      {"Jump", Device::Key, "space", true, "space", "right", "pad a", "pad start"},       // its own: no change
      {"Jump", Device::Pad, "pad start", true, "space", "right", "pad start", "pad a"},   // pads swap too
      {"Jump", Device::Key, "pad b", false, "space", "right", "pad a", "pad start"},      // wrong device
      {"Jump", Device::Pad, "j", false, "space", "right", "pad a", "pad start"},
      {"Jump", Device::Key, "f13", false, "space", "right", "pad a", "pad start"},        // no such key
      {"Jump", Device::Key, "", false, "space", "right", "pad a", "pad start"},
      {"Fly", Device::Key, "j", false, "space", "right", "pad a", "pad start"},           // no such action
  };
  for (const Case& c : cases) {
    Bindings b = three();
    EXPECT_EQ(b.bind(c.action, c.device, c.control), c.accepted) << c.action << " <- " << c.control;
    EXPECT_EQ(key_of(b, "Jump"), c.jump_key) << c.control;
    EXPECT_EQ(key_of(b, "Boost"), c.boost_key) << c.control;
    EXPECT_EQ(pad_of(b, "Jump"), c.jump_pad) << c.control;
    EXPECT_EQ(pad_of(b, "Pause"), c.pause_pad) << c.control;
    // Also covers Boost's pad and Pause's key, which the table has no columns for.
    expect_each_action_has_its_own(b);
  }
}

TEST(Bindings, AnyRunOfRebindsLeavesEveryActionBoundAndResetBringsTheDefaults) {
  Bindings b = three();
  const char* keys[] = {"right", "escape", "space", "a", "right", "a", "escape"};
  const char* actions[] = {"Jump", "Boost", "Pause"};
  // The index (i * 5) % 7 runs through 0, 5, 3, 1, 6, 4, 2, so within 21 rounds each action meets
  // each entry of the key list. "pad rightshoulder" is never asked for and moves only by swaps: in
  // round 0 Boost takes "pad start" and Pause gets it in return.
  for (int i = 0; i < 30; ++i) {
    b.bind(actions[i % 3], Device::Key, keys[(i * 5) % 7]);
    b.bind(actions[(i + 1) % 3], Device::Pad, i % 2 ? "pad a" : "pad start");
    expect_each_action_has_its_own(b);
  }
  b.reset();
  EXPECT_EQ(key_of(b, "Jump"), "space");
  EXPECT_EQ(key_of(b, "Boost"), "right");
  EXPECT_EQ(pad_of(b, "Pause"), "pad start");
}

TEST(Bindings, CodesRoundTripAndUnknownOnesNameNothing) {
  for (Device d : {Device::Key, Device::Pad})
    for (const std::string& control : Bindings::controls(d)) {
      // Code 0 is kept for "no control", so no real control may have it. The way back also proves
      // the codes unique: if two controls shared one, key_of_code() could return only one of them
      // and the other would fail.
      const int code = Bindings::key_code(control);
      ASSERT_NE(code, 0) << control;
      EXPECT_EQ(Bindings::key_of_code(code), control);
    }
  EXPECT_EQ(Bindings::key_code("space"), 32);  // saved numbers never change
  EXPECT_EQ(Bindings::key_code("pad a"), 2001);
  for (int bad : {0, -1, 7, 1000, 2999, 123456}) EXPECT_FALSE(Bindings::key_of_code(bad)) << bad;
}

TEST(Bindings, ApplyReplacesTheOldKeysAndKeepsFreeExtras) {
  Engine engine;
  Input& input = engine.add_system(std::make_unique<Input>());
  input.bind_key("Boost", "l");  // bound before, by someone else
  Bindings b = three();
  b.apply(input);
  // Runs one frame with the key down, reads the button, then one with the key up. Without that
  // second frame a later press of the same key, such as "d", would not count as going down again.
  auto pressed = [&](const char* key, const char* button) {
    input.queue_key(key, true);
    engine.step_frame(1.0 / 60);
    const bool down = input.button_went_down(button);
    input.queue_key(key, false);
    engine.step_frame(1.0 / 60);
    return down;
  };
  EXPECT_TRUE(pressed("right", "Boost"));
  EXPECT_TRUE(pressed("d", "Boost")) << "the extra key, while no action holds it";
  EXPECT_TRUE(pressed("pad rightshoulder", "Boost"));
  EXPECT_FALSE(pressed("l", "Boost")) << "apply replaces what was bound";
  b.bind("Jump", Device::Key, "d");
  // Applied again after the rebind, so that the input follows the new table: "d" must now reach
  // Jump and no longer Boost.
  b.apply(input);
  EXPECT_TRUE(pressed("d", "Jump"));
  EXPECT_FALSE(pressed("d", "Boost")) << "an extra key taken by an action is its alone";
}

}  // namespace
}  // namespace bb::test
