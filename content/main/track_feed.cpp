#include "content/main/track_feed.h"

#include <algorithm>
#include <iterator>

#include "content/main/track_layout.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/track/destroy_object_sec.h"

namespace bb::content {

using namespace layout;

void TrackFeed::add(std::vector<TrackItem> items) {
  items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  items_.insert(items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  std::stable_sort(items_.begin(), items_.end(), [](const TrackItem& a, const TrackItem& b) {
    if (a.u != b.u) return a.u < b.u;
    return a.block && !b.block;
  });
}

double TrackFeed::elapsed() const { return moved_ / kTrackSpeed; }

int TrackFeed::step(Scene& scene, float dt) {
  // Everything on the track moves kTrackSpeed * dt in this step's physics; a copy made now first
  // moves in the next step, so it is made where the others will be after this one.
  moved_ += static_cast<double>(kTrackSpeed) * dt;
  int made = 0;
  while (next_ < items_.size() && items_[next_].u - moved_ <= kSpawnX)
    if (make(scene, items_[next_++])) ++made;
  return made;
}

// A run that resumes starts its track between frames: the scene's own pieces (the starting block)
// are one step further on at the first step than the feed's count, as after a run start from the
// menu; the relay takes that step into its count.
constexpr double kRelayLead = static_cast<double>(kTrackSpeed) * Time::kFixedStep;

int TrackFeed::relay(Scene& scene, double seconds) {
  moved_ = std::max(0.0, seconds) * static_cast<double>(kTrackSpeed) + kRelayLead;
  // A block still reaching the character's back stays, as does a piece still ahead of it.
  constexpr double kBlockKept = kPlayerHomeX - kPlayerSize;
  constexpr double kPieceKept = kPlayerHomeX + kPlayerSize;
  int made = 0;
  while (next_ < items_.size() && items_[next_].u - moved_ <= kSpawnX) {
    const TrackItem& item = items_[next_++];
    const double x = item.u - moved_;
    const bool kept = item.block ? x + kBlockLength > kBlockKept : x > kPieceKept;
    if (kept && make(scene, item)) ++made;
  }
  return made;
}

bool TrackFeed::make(Scene& scene, const TrackItem& item) {
  Object* original = scene.engine().resources().template_object(item.name);
  if (!original) return false;  // a template the scene lacks: that item is left out
  const Vec3 at{static_cast<float>(item.u - moved_), item.y, kTrackZ};
  Object* copy = scene.instantiate(*original, at, Quat::euler(item.euler));
  if (!copy) return false;
  if (item.lifetime)
    if (auto* life = copy->get<game::DestroyObjectSec>()) life->set_enabled(true);
  return true;
}

}  // namespace bb::content
