/*
 * Keeps track of the shown skin and animates it. TextureAnim is the shared state: browsing, the
 * ownership fallback and the stored selection write it, while shown() derives the index that the
 * texts, the shop and the texture loop work from. The loop runs under one sequence name, so a
 * change of skin has to go through restart_texture to take effect at once. Each frame also copies
 * the player's texture onto a shot and refreshes the selection screen.
 */
#include "game/skins/tex_anim_handler.h"

#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/camera_component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/player/player_power.h"
#include "game/run/gamemanager.h"
#include "game/run/settings.h"
#include "game/run/settings_keys.h"
#include "game/skins/skin_catalogue.h"

namespace bb::game {

namespace {

constexpr std::string_view kSequence = "changeTexture";
constexpr float kFirstRead = 0.01f;  // the opening step reads the stored selection after this wait

// Sets the text only when it differs, since the screen's texts are written every frame.
void show_text(Object& o, std::string_view s) {
  Text& t = require(o.get<Text>());
  if (t.text() != s) t.set_text(std::string(s));
}

}  // namespace

// --- the catalogue ---------------------------------------------------------------------------

int TexAnimHandler::shown() const {
  for (int k = 0; k < kSkinCount; ++k)
    if (TextureAnim[static_cast<size_t>(k)]) return k;
  return -1;
}

bool TexAnimHandler::owned(const SettingsStore& store, int skin) {
  if (skin == 0) return true;
  // The range check must come before the lookup below, as SkinOwned has just seven elements.
  if (skin < 0 || skin >= kSkinCount) return false;
  return store.get_int(keys::SkinOwned[static_cast<size_t>(skin)]) == 1;
}

// Maps the skin index to its field by hand, because the fields are not declared in index order.
const TexAnimHandler::Frames& TexAnimHandler::frames_of(int skin) const {
  switch (skin) {
    case 0: return Robot;
    case 1: return EvilRobot;
    case 2: return EyeTexures;
    case 3: return SmileTexures;
    case 4: return Alein;
    case 5: return EvilSkull;
    case 6: return Zombie;
    default: {
      // Static, because the function returns a reference that has to outlive the call.
      static const Frames none;
      return none;
    }
  }
}

// --- creation and frames ---------------------------------------------------------------------

void TexAnimHandler::on_create() {
  // Listed in skin-index order. These values last only until changeTexture enters its loop, which
  // refills the array one-hot.
  Powers = {PlayerPower::Fire, PlayerPower::Beam, PlayerPower::Eye,   PlayerPower::Life,
            PlayerPower::Ufo,  PlayerPower::SlowMo, PlayerPower::Skull};
  TextureAnim.fill(false);
  TextureAnim[0] = true;
  StartTexture = true;
  start_sequence(std::string(kSequence), changeTexture());
}

void TexAnimHandler::on_frame() {
  mirror_the_player();
  // A run is never played in a skin the player does not own (one shown by browsing when the run
  // started): the character goes back to the first skin.
  const int k = shown();
  // Index 0 is always owned and -1 means no skin, so neither needs the fallback. The stored
  // selection is left unchanged; only the shown skin is reset.
  if (k > 0 && !owned(settings(*this), k)) {
    if (const Camera* cam = Camera::main(scene()))
      if (const gamemanager* gm = cam->object().get<gamemanager>(); gm && gm->GameStarted) {
        TextureAnim.fill(false);
        TextureAnim[0] = true;
        restart_texture();
      }
  }
  write_screen_texts();
}

void TexAnimHandler::mirror_the_player() {
  const std::string& own = object().name();
  // Only shots copy the player's look; the player itself carries this component too and must keep
  // its own texture.
  if (own != "Shot" && own != "Shot(Clone)") return;
  Object* player = find("Player");
  if (!player) return;
  const MeshRenderer& look = require(player->get<MeshRenderer>());
  MeshRenderer& mine = require(object().get<MeshRenderer>());
  if (mine.shared_material().texture != look.shared_material().texture)
    mine.material().texture = look.shared_material().texture;
}

void TexAnimHandler::write_screen_texts() {
  Object* bubble = find("Bubble Text");
  if (!bubble) return;  // the skin-selection screen is not shown
  const int k = shown();
  if (k < 0) return;
  const SkinEntry& skin = kSkins[static_cast<size_t>(k)];
  show_text(require(find("PowerUpTxt")), skin.special);
  const bool have = owned(settings(*this), k);
  show_text(*bubble, have ? skin.name : skin.price_text);
  // The lock is visible exactly while the shown skin is not owned.
  require(require(require(find("Cube Panel")).child("Buble")).child("Lock")).set_active(!have);
  show_text(require(require(require(find("TextName")).child("Change")).child("Text")), have ? "Select" : "Buy Player");
}

// --- the shop --------------------------------------------------------------------------------

void TexAnimHandler::NextSkin() { browse(+1); }
void TexAnimHandler::PreviousSkin() { browse(-1); }

void TexAnimHandler::browse(int step) {
  const int k = shown();
  if (k >= 0) {
    // Adding kSkinCount keeps the left side of % from going negative: from skin 0, step -1 gives
    // (0 - 1 + 7) % 7 = 6.
    const int n = (k + step + kSkinCount) % kSkinCount;
    TextureAnim[static_cast<size_t>(n)] = true;
    // Stored even when the skin is not owned; the opening step of changeTexture falls back to skin
    // 0 in that case.
    settings(*this).set_int(keys::CharacterSelect, n);
    TextureAnim[static_cast<size_t>(k)] = false;
  }
  restart_texture();
}

// Stops the running loop first, so that two sequences do not write the same material and Powers.
void TexAnimHandler::restart_texture() {
  stop_sequences(kSequence);
  start_sequence(std::string(kSequence), changeTexture());
}

void TexAnimHandler::SelectSkin() {
  const int k = shown();
  if (k < 0) return;
  SettingsStore& store = settings(*this);
  if (!owned(store, k)) {
    const int price = kSkins[static_cast<size_t>(k)].price;
    // An exact balance is enough. With 30 diamonds the 25-diamond skin leaves 5; with 20 the
    // screen stays open and nothing is stored.
    if (store.get_int(keys::Diamonds) < price) {
      require(require(find("Buble")).get<Animator>()).set_trigger("Scale");
      return;
    }
    store.set_int(keys::SkinOwned[static_cast<size_t>(k)], 1);
    store.set_int(keys::Diamonds, store.get_int(keys::Diamonds) - price);
  }
  // The selection needs no write here, because browse has already stored the index.
  close_screen();
}

// Runs after a purchase is stored, so a missing object that stops it partway does not undo the
// purchase.
void TexAnimHandler::close_screen() {
  require(require(find("Main Camera")).get<Animator>()).set_trigger("SkinsOff");
  require(require(find("Cube Panel")).get<Animator>()).set_trigger("Next");
  require(require(find("TextName")).child("Select")).set_active(true);
  require(find("Change")).set_active(false);
  require(require(find("Main Menu")).get<Button>()).set_enabled(true);
}

// --- the texture loop ------------------------------------------------------------------------

void TexAnimHandler::show_frame(int skin, int frame) {
  const Frames& frames = frames_of(skin);
  // The scene fills the frame arrays, so one may be shorter than the catalogue's frame count. A
  // missing frame keeps the previous texture while the timing carries on.
  if (frame < 0 || static_cast<size_t>(frame) >= frames.size() || !frames[static_cast<size_t>(frame)]) return;
  MeshRenderer* renderer = object().get<MeshRenderer>();
  if (!renderer) return;
  renderer->material().texture = frames[static_cast<size_t>(frame)];
}

// Works in two phases: the first run resolves the stored selection and starts the sequence again,
// and that second run, finding StartTexture false, plays the loop.
Sequence TexAnimHandler::changeTexture() {
  if (StartTexture) {
    // The stored selection, when it names a skin the player owns; else the first skin.
    SettingsStore& store = settings(*this);
    int stored = skin_or_first(store.get_int(keys::CharacterSelect));
    if (!owned(store, stored)) stored = 0;
    TextureAnim.fill(false);
    TextureAnim[static_cast<size_t>(stored)] = true;
    co_await wait(kFirstRead);
    StartTexture = false;
    start_sequence(std::string(kSequence), changeTexture());
    co_return;
  }
  int k = shown();
  while (k >= 0) {
    // Published before the entry wait, so the special changes ahead of the first new frame.
    Powers.fill(false);
    Powers[static_cast<size_t>(k)] = true;
    const SkinLoop& loop = kSkins[static_cast<size_t>(k)].loop;
    co_await wait(loop.entry);
    for (int f = 0; f < loop.frames; ++f) {
      show_frame(k, f);
      // Skin 4 takes 0.6 + 5 × 0.23 + 0.5 = 2.25 s a pass. With an extra of 0 the last frame runs
      // straight into the next entry wait.
      const float after = f + 1 < loop.frames ? loop.between : loop.extra;
      if (after > 0) co_await wait(after);
    }
    // Checked only between passes. If this skin was switched off without a restart, the search
    // goes to higher indices only, and finding none ends the sequence.
    if (TextureAnim[static_cast<size_t>(k)]) continue;
    int next = -1;
    for (int j = k + 1; j < kSkinCount && next < 0; ++j)
      if (TextureAnim[static_cast<size_t>(j)]) next = j;
    k = next;
  }
}

void TexAnimHandler::offer(Operations& ops) {
  ops.add("SelectSkin", [this] { SelectSkin(); });
  ops.add("NextSkin", [this] { NextSkin(); });
  ops.add("PreviousSkin", [this] { PreviousSkin(); });
}

}  // namespace bb::game
