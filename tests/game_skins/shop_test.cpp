// The skin handler: browsing and storing the selection, buying with diamonds, the special each
// skin grants, lives counted by bodies, and stored values that name no skin or a locked one.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/player_movement.h"
#include "game/player/player_power.h"
#include "tests/game_skins/skin_flags.h"
#include "game/run/gamemanager.h"
#include "game/skins/tex_anim_handler.h"
#include "tests/game_run/game_fixture.h"

namespace bb::test {
namespace {

using game::PlayerPower;

// Saved settings for a player who has launched before, with the caller's pairs appended as Int
// entries. {"Skin1", 1} becomes an entry holding 1 and 1.0f. A skin counts as owned only if its
// key is passed here, except skin 0, which needs none.
Saved returning(std::initializer_list<std::pair<const char*, int>> more = {}) {
  Saved s = {{"Tutorial", SettingsStore::Kind::Int, 1, 1}, {"LvlUnlocked", SettingsStore::Kind::Int, 2, 2}};
  for (auto [k, v] : more) s.push_back({k, SettingsStore::Kind::Int, v, static_cast<float>(v)});
  return s;
}

// Looks the handler up on every call and dereferences without a check, so the scene must already
// hold a "Player" that carries it.
game::TexAnimHandler& skin(Game& g) { return *g.find("Player")->get<game::TexAnimHandler>(); }

TEST(Shop, EachOwnedSkinRaisesExactlyItsFlag) {
  struct Case {
    int skin;
    const char* bits;
  };
  // The bits follow the flags' declaration order, not the skin numbers, and the two part ways at 4
  // and 5: skin 4 raises Ufo, the sixth bit, and skin 5 raises SlowMo, the fifth.
  const Case cases[] = {{0, "1000000"}, {1, "0100000"}, {2, "0010000"}, {3, "0001000"},
                        {4, "0000010"}, {5, "0000100"}, {6, "0000001"}};
  for (const Case& c : cases) {
    Game g(returning({{"Skin1", 1}, {"Skin2", 1}, {"Skin3", 1}, {"Skin4", 1}, {"Skin5", 1}, {"Skin6", 1},
                      {"CharacterSelect", c.skin}}));
    g.frames(2);
    EXPECT_EQ(skin(g).shown(), c.skin);
    EXPECT_EQ(skin_flags(), c.bits) << "skin " << c.skin;
    // Powers is indexed by skin number, so unlike the bit string it needs no swap for skins 4 and
    // 5.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(skin(g).Powers[static_cast<size_t>(k)], k == c.skin) << c.skin;
  }
}

TEST(Shop, BrowsingWrapsBothWaysAndStoresTheSkinAtOnce) {
  Game g(returning());
  g.frames(2);
  ASSERT_EQ(skin(g).shown(), 0);
  ASSERT_TRUE(g.call("Player", "PreviousSkin"));
  EXPECT_EQ(skin(g).shown(), 6);
  EXPECT_EQ(g.get("CharacterSelect"), 6) << "a locked skin is stored too";
  // Powers follows the skin on show even when that skin is locked. The PlayerPower flags differ:
  // they stay all zero for a locked skin, as the end of this test checks.
  EXPECT_TRUE(skin(g).Powers[6]) << "the special follows the skin shown in the same frame";
  ASSERT_TRUE(g.call("Player", "NextSkin"));
  EXPECT_EQ(skin(g).shown(), 0);
  EXPECT_EQ(g.get("CharacterSelect"), 0);
  // Seven steps from skin 0 visit 1 to 6 and wrap at the last one (7 % 7 = 0), so the loop ends
  // back on the owned first skin, which the flag check after it relies on.
  for (int step = 1; step <= 7; ++step) {
    ASSERT_TRUE(g.call("Player", "NextSkin"));
    EXPECT_EQ(g.get("CharacterSelect"), step % 7);
  }
  g.frames(1);
  EXPECT_EQ(skin_flags(), "1000000");
  // A locked skin shown grants nothing.
  g.call("Player", "NextSkin");
  // The flags are read after a frame has run, since it is the running game that brings them in
  // line with the skin just browsed to.
  g.frames(1);
  EXPECT_EQ(skin_flags(), "0000000");
}

TEST(Shop, APurchaseNeedsThePriceAndOwnsTheSkinForGood) {
  struct Case {
    int skin;
    int price;
  };
  // Each price gets its own Game, so no diamonds, ownership or selection carry over from the case
  // before.
  for (Case c : {Case{1, 25}, Case{2, 50}, Case{3, 100}, Case{4, 150}, Case{5, 200}, Case{6, 250}}) {
    const std::string key = "Skin" + std::to_string(c.skin);
    Game g(returning({{"Diamonds", c.price - 1}}));
    g.frames(2);
    // A fresh game shows skin 0, so as many steps as the skin's number land on it: three calls for
    // skin 3.
    for (int i = 0; i < c.skin; ++i) g.call("Player", "NextSkin");
    // Too poor by one: nothing written.
    ASSERT_TRUE(g.call("Player", "SelectSkin"));
    EXPECT_EQ(g.get(key), 0) << key;
    EXPECT_EQ(g.get("Diamonds"), c.price - 1);
    // Exactly the price: owned, nothing left.
    g.set("Diamonds", c.price);
    ASSERT_TRUE(g.call("Player", "SelectSkin"));
    EXPECT_EQ(g.get(key), 1) << key;
    EXPECT_EQ(g.get("Diamonds"), 0) << key;
    // Owned: selecting again costs nothing.
    g.set("Diamonds", 7);
    ASSERT_TRUE(g.call("Player", "SelectSkin"));
    EXPECT_EQ(g.get("Diamonds"), 7);
    EXPECT_EQ(g.get(key), 1);
  }
}

std::string text_of(Game& g, std::string_view name) { return g.find(name)->get<Text>()->text(); }

TEST(SkinScreen, ShowsNameOrPriceAndThePadlockAndBuysOrShakes) {
  Game g(returning({{"Diamonds", 24}}));
  g.frames(2);
  ASSERT_TRUE(g.tap("Select"));  // "SKINS": the screen opens
  g.frames(1);
  ASSERT_NE(g.find("Bubble Text"), nullptr);
  // The padlock is reached through its parents and kept as a reference, because the same object is
  // checked hidden on the owned skin and shown on the locked one.
  Object& lock = *g.find("Cube Panel")->child("Buble")->child("Lock");
  EXPECT_EQ(text_of(g, "Bubble Text"), "Mr . Thumper");
  EXPECT_EQ(text_of(g, "PowerUpTxt"), "Special: Shoot clones");
  EXPECT_EQ(text_of(g, "Text"), "Select");
  EXPECT_FALSE(lock.active());

  ASSERT_TRUE(g.tap("Next Skin"));
  EXPECT_EQ(text_of(g, "Bubble Text"), "Buy for 25 Diamonds");
  EXPECT_EQ(text_of(g, "PowerUpTxt"), "Special: Shoot Beam");
  EXPECT_EQ(text_of(g, "Text"), "Buy Player");
  EXPECT_TRUE(lock.active());

  // One diamond short: the bubble shakes, the screen stays.
  ASSERT_TRUE(g.tap("Change"));
  EXPECT_EQ(g.find("Buble")->get<Animator>()->playing_trigger(), "Scale");
  EXPECT_EQ(g.get("Skin1"), 0);
  EXPECT_EQ(g.get("Diamonds"), 24);
  EXPECT_NE(g.find("Change"), nullptr);

  // Exactly the price: bought, nothing left, the screen closes and the menu comes back.
  g.set("Diamonds", 25);
  ASSERT_TRUE(g.tap("Change"));
  EXPECT_EQ(g.get("Skin1"), 1);
  EXPECT_EQ(g.get("Diamonds"), 0);
  EXPECT_EQ(g.find("Change"), nullptr);
  EXPECT_NE(g.find("Select"), nullptr);
  // The buttons have already swapped by the end of the tap, but the bubble's text is only required
  // to be gone after this second.
  g.seconds(1);
  EXPECT_EQ(g.find("Bubble Text"), nullptr);
  ASSERT_TRUE(g.tap("Endless")) << "the menu takes taps again";
  EXPECT_EQ(skin_flags(), "0100000") << "the bought skin plays";
  EXPECT_EQ(g.find("Select"), nullptr) << "the screen leaves with the menu";
  EXPECT_EQ(g.engine().error_count(), 0);
}

TEST(Shop, AStoredSkinThatIsNoSkinOrLockedStartsTheSceneOnTheFirstSkin) {
  // -1 and 7 lie just outside the valid range 0 to 6 and 1000 far outside it. 3 is in range but
  // has no "Skin3" entry, so it tests ownership instead.
  for (int stored : {-1, 7, 1000, 3}) {  // 3: browsed to, never bought, then the game was closed
    // 999 diamonds would cover even the dearest skin at 250, so the fallback to skin 0 comes from
    // the missing ownership and not from a lack of funds.
    Game g(returning({{"CharacterSelect", stored}, {"Diamonds", 999}}));
    g.frames(2);
    EXPECT_EQ(skin(g).shown(), 0) << stored;
    EXPECT_EQ(skin_flags(), "1000000") << stored;
    EXPECT_EQ(g.get("CharacterSelect"), stored) << "the stored value is left alone";
    // Skin 3 is the one whose special is the extra life, so for that stored value a life granted
    // by mistake would show up in "Life" here.
    g.call("Main Camera", "StartGame", 0);
    EXPECT_EQ(g.get("Life"), 0) << "no extra life from a skin not owned";
    EXPECT_EQ(g.engine().error_count(), 0);
  }
}

TEST(Shop, ARunStartedOnALockedSkinPlaysTheFirstSkin) {
  Game g(returning());
  g.frames(2);
  g.call("Player", "NextSkin");
  g.call("Player", "NextSkin");
  g.call("Player", "NextSkin");  // "Smiley", locked
  g.frames(1);
  // Until this tap the locked skin is merely being browsed. Starting the run is what must swap it
  // for skin 0.
  ASSERT_TRUE(g.tap("Endless"));
  g.frames(2);
  EXPECT_EQ(skin(g).shown(), 0);
  EXPECT_EQ(skin_flags(), "1000000");
  // Icon "2" stands for a second life, which skin 3 would have brought had its special survived
  // the start.
  EXPECT_FALSE(g.find("Power Bar")->child("2")->active()) << "no extra life";
}

TEST(Lives, WithTheEyeClonesTheLivesAndIconsFollowTheBodies) {
  Game g(returning({{"Skin2", 1}, {"CharacterSelect", 2}, {"Life", 0}}));
  g.frames(2);
  ASSERT_TRUE(PlayerPower::Eye);
  // Before the run: the flags are copied, the lives left alone.
  EXPECT_EQ(g.get("Life"), 0);
  ASSERT_TRUE(g.tap("Endless"));
  // With the spawner off, nothing new arrives on the track to remove a body and upset the counts
  // below.
  g.find("Spectrum")->set_active(false);
  Object& player = *g.find("Player");
  Object& bar = *g.find("Power Bar");
  struct Case {
    int bodies;
    int icons;
  };
  // Bodies pile up from case to case: the loop adds none, then two, three and one. Six is the last
  // count with icons. At seven "Life" still reads 7, but every icon is off.
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{6, 6}, Case{7, 0}}) {
    while (static_cast<int>(g.engine().scene().find_all_by_tag("Player").size()) < c.bodies)
      g.engine().scene().instantiate(player, player.position() + Vec3{0, 2, 0});
    // The count and the icons are refreshed by the running game, so the new bodies show only after
    // a frame.
    g.frames(1);
    EXPECT_EQ(g.get("Life"), c.bodies);
    for (int i = 1; i <= 6; ++i)
      EXPECT_EQ(bar.child(std::to_string(i))->active(), i <= c.icons) << c.bodies << " bodies, icon " << i;
  }
}

// Two objects are named "2", one under "LvlsHolder" and one under "Power Bar". Starting level 2
// makes both active, so the test can tell which of them the lost life hides.
TEST(ExtraLife, SpendingItHidesTheBarsSecondIconNotTheLevelMarker) {
  Game g(returning({{"Skin3", 1}, {"CharacterSelect", 3}}));
  g.frames(2);
  ASSERT_TRUE(PlayerPower::Life);
  ASSERT_TRUE(g.call("Main Camera", "StartGame", 2));
  g.find("Spectrum")->set_active(false);
  g.frames(2);
  Object& marker = *g.find("LvlsHolder")->child("2");
  ASSERT_TRUE(marker.active());
  ASSERT_TRUE(g.find("Power Bar")->child("2")->active());
  // An obstacle volume at the character: the extra life survives it.
  Object& obstacle = *g.engine().scene().create("Obstacle");
  obstacle.set_tag("Obstacle");
  obstacle.set_position(g.find("Player")->position());
  // As a trigger the box reports the overlap without pushing the character away, and placed at its
  // position it touches from the start.
  obstacle.add<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f}).set_is_trigger(true);
  g.frames(3);
  // One life left with "GameOver" still 0 means the hit cost the extra life and not the run.
  EXPECT_EQ(g.get("Life"), 1);
  EXPECT_EQ(g.get("GameOver"), 0);
  EXPECT_TRUE(marker.active()) << "the level's track stays on";
  EXPECT_FALSE(g.find("Power Bar")->child("2")->active());
}

TEST(Shield, ALeftOverShieldDoesNotShieldTheNextRun) {
  // The stored 1 imitates a run that ended with the shield up. Starting the next run has to clear
  // it, since skin 0 has no shield special that would lower it later.
  Game g(returning({{"Shield", 1}}));
  g.frames(2);
  ASSERT_TRUE(g.tap("Endless"));
  EXPECT_EQ(g.get("Shield"), 0);
}

}  // namespace
}  // namespace bb::test
