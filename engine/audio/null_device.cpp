/*
 * Simulates playback without output: sources sit in a map by id, one-shot voices in one list
 * shared by all sources, and time moves only in update(). The play calls set up state and log a
 * record; update() then advances positions and ends what has run out. Pitch and volume are stored
 * and logged as given, and pitch is clamped only where update() turns it into movement.
 */
#include "engine/audio/null_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_params.h"

namespace bb {

using audio_detail::played_pitch;

namespace {

// Appends to a bounded history: room for 2 * kHistory is made once, and a full list drops its
// oldest half, so the newest kHistory records are always there.
template <class Record>
void remember(std::vector<Record>& list, std::size_t& dropped, Record record) {
  constexpr std::size_t kRoom = 2 * NullDevice::kHistory;
  if (list.capacity() < kRoom) list.reserve(kRoom);
  if (list.size() == kRoom) {
    // At 2048 records the oldest 1024 go and the new one makes 1025, so the remaining records are
    // shifted only once per 1024 appends.
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(NullDevice::kHistory));
    dropped += NullDevice::kHistory;
  }
  list.push_back(std::move(record));
}

}  // namespace

SourceId NullDevice::create_source() {
  // Ids count up and are not given back on destroy, so a stale id does not reach a newer source.
  const SourceId id = next_id_++;
  sources_.emplace(id, Source{});
  return id;
}

void NullDevice::destroy_source(SourceId id) {
  // Voices know their owner only by id; left behind, they would play on in update() with no source
  // to hold or stop them.
  stop_voices_of(id);
  sources_.erase(id);
}

bool NullDevice::has_source(SourceId id) const { return find(id) != nullptr; }

NullDevice::Source* NullDevice::find(SourceId id) {
  auto it = sources_.find(id);
  return it == sources_.end() ? nullptr : &it->second;
}

const NullDevice::Source* NullDevice::find(SourceId id) const {
  auto it = sources_.find(id);
  return it == sources_.end() ? nullptr : &it->second;
}

void NullDevice::set_clip(SourceId id, ClipPtr c) {
  Source* s = find(id);
  if (!s) return;
  s->clip = std::move(c);
  s->playing = false;
  s->position = 0.0;
}

ClipPtr NullDevice::clip(SourceId id) const {
  const Source* s = find(id);
  return s ? s->clip : nullptr;
}

void NullDevice::set_loop(SourceId id, bool l) {
  if (Source* s = find(id)) s->loop = l;
}

bool NullDevice::loop(SourceId id) const {
  const Source* s = find(id);
  return s && s->loop;
}

void NullDevice::set_pitch(SourceId id, float p) {
  Source* s = find(id);
  if (!s) return;
  // Compared before the old value is overwritten, so setting the same value again leaves no
  // record; NaN never equals itself and is recorded each time.
  if (!(s->pitch == p)) remember(changes_, changes_dropped_, {id, ChangeRecord::What::Pitch, p, time_});
  s->pitch = p;
}

float NullDevice::pitch(SourceId id) const {
  const Source* s = find(id);
  return s ? s->pitch : 1.0f;
}

void NullDevice::set_volume(SourceId id, float v) {
  Source* s = find(id);
  if (!s) return;
  if (!(s->volume == v)) remember(changes_, changes_dropped_, {id, ChangeRecord::What::Volume, v, time_});
  s->volume = v;
}

float NullDevice::volume(SourceId id) const {
  const Source* s = find(id);
  return s ? s->volume : 1.0f;
}

void NullDevice::set_held(SourceId id, bool held) {
  if (Source* s = find(id)) s->held = held;
}

bool NullDevice::held(SourceId id) const {
  const Source* s = find(id);
  return s && s->held;
}

void NullDevice::play(SourceId id) {
  Source* s = find(id);
  if (!s || !s->clip) return;
  s->position = 0.0;
  // A clip that cannot be played (bad format, no frames) never starts, as on OpenAL.
  s->playing = s->clip->valid();
  if (s->playing) remember(plays_, plays_dropped_, {id, s->clip->name, s->volume, 1.0f, s->pitch, s->loop, false, time_});
}

void NullDevice::stop(SourceId id) {
  Source* s = find(id);
  if (!s) return;
  s->playing = false;
  s->position = 0.0;
  stop_voices_of(id);
}

bool NullDevice::is_playing(SourceId id) const {
  const Source* s = find(id);
  return s && s->playing;
}

double NullDevice::playback_time(SourceId id) const {
  const Source* s = find(id);
  return s && s->playing ? s->position : 0.0;
}

void NullDevice::play_one_shot(SourceId id, ClipPtr c, float volume_scale) {
  Source* s = find(id);
  if (!s || !c || !c->valid()) return;
  // The pool spans all sources, so the voice cut may belong to another one. Voices are appended at
  // the back, which makes the front the oldest.
  if (static_cast<int>(voices_.size()) >= kMaxOneShotVoices) voices_.erase(voices_.begin());
  remember(plays_, plays_dropped_, {id, c->name, s->volume, volume_scale, s->pitch, false, true, time_});
  voices_.push_back({id, std::move(c), s->pitch, 0.0});
}

void NullDevice::seek(SourceId id, double seconds) {
  Source* s = find(id);
  if (!s || !s->playing || !s->clip) return;
  // Seeking to the full length leaves the clip playing; the next update() that advances it ends or
  // wraps it.
  s->position = std::clamp(seconds, 0.0, static_cast<double>(s->clip->length()));
}

int NullDevice::one_shots_playing(SourceId id) const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.owner == id; }));
}

void NullDevice::clear_records() {
  plays_.clear();
  changes_.clear();
  // time_ is not reset, so records made after a clear still carry the device's total time.
  plays_dropped_ = 0;
  changes_dropped_ = 0;
}

void NullDevice::stop_voices_of(SourceId id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.owner == id; });
}

void NullDevice::update(double real_dt) {
  // Zero, negative, NaN and infinite steps are dropped whole; a single NaN or infinity would
  // otherwise stay in time_ and the positions for good.
  if (!(real_dt > 0.0) || !std::isfinite(real_dt)) return;
  time_ += real_dt;
  for (auto& [id, s] : sources_) {
    if (!s.playing || s.held) continue;
    s.position += real_dt * played_pitch(s.pitch);
    // A playing source has a clip: play() requires one and set_clip() clears the playing flag.
    const double len = s.clip->length();
    if (s.position < len) continue;
    if (s.loop) {
      // The overshoot is kept so the loop stays in time: in a 2 s clip, 1.9 plus a 0.5 s step at
      // pitch 1 gives 2.4 and wraps to 0.4. A step longer than the clip wraps correctly too.
      s.position = std::fmod(s.position, len);
    } else {
      s.playing = false;
      s.position = 0.0;
    }
  }
  // Each voice moves at the pitch it took when it started, while the hold is looked up on its
  // owner at every step. A voice started at pitch 0 does not advance, so it stays until it is
  // stopped or cut by the pool limit.
  std::erase_if(voices_, [&](Voice& v) {
    const Source* owner = find(v.owner);
    if (owner && owner->held) return false;
    v.position += real_dt * played_pitch(v.pitch);
    return v.position >= v.clip->length();
  });
}

}  // namespace bb
