#include "content/main/track_feed.h"

#include <algorithm>
#include <iterator>

#include "content/main/track_layout.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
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
  Resources& resources = scene.engine().resources();
  while (next_ < items_.size() && items_[next_].u - moved_ <= kSpawnX) {
    const TrackItem& item = items_[next_++];
    Object* original = resources.template_object(item.name);
    if (!original) continue;  // a template the scene lacks: that item is left out
    const Vec3 at{static_cast<float>(item.u - moved_), item.y, kTrackZ};
    Object* copy = scene.instantiate(*original, at, Quat::euler(item.euler));
    if (!copy) continue;
    ++made;
    if (item.lifetime)
      if (auto* life = copy->get<game::DestroyObjectSec>()) life->set_enabled(true);
  }
  return made;
}

}  // namespace bb::content
