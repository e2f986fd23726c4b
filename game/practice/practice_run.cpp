/*
 * Holds the checkpoints in static members, so they outlive a scene reload; the list belongs to one
 * level at a time, and adding for another level empties it first.
 */
#include "game/practice/practice_run.h"

#include "engine/store/settings_store.h"
#include "game/progress/progress_keys.h"
#include "game/run/settings_keys.h"

namespace bb::game {

bool PracticeRun::resuming = false;
int PracticeRun::level_ = 0;
std::vector<Checkpoint> PracticeRun::list_;

bool PracticeRun::active(const SettingsStore& store) {
  const int level = store.get_int(keys::LvlSelected);
  return store.get_int(keys::Practice) == 1 && level >= kFirstLevel && level <= kLastLevel;
}

const Checkpoint* PracticeRun::resume_point(int level) {
  if (!resuming || level != level_ || list_.empty()) return nullptr;
  // Points into the vector, so it is good only until the next add or clear.
  return &list_.back();
}

void PracticeRun::clear() {
  list_.clear();
  level_ = 0;
}

void PracticeRun::add(int level, const Checkpoint& c) {
  if (level != level_) list_.clear();
  level_ = level;
  list_.push_back(c);
}

}  // namespace bb::game
