#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/render/matrix.h"

namespace bb {

namespace {
constexpr float kGravity = 9.81f;

bool finite_positive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

void ParticleSystem::emit(int count) {
  if (RenderSystem* rs = render_system()) spawn(count, rs->particle_random());
}

bool ParticleSystem::seen() const {
  const RenderSystem* rs = render_system();
  return rs && rs->builds_frames();
}

void ParticleSystem::joined() {
  state_.carry = 0;
  if (play_on_enable > 0) emit(play_on_enable);
}

void ParticleSystem::spawn(int count, Random& rng) {
  if (count <= 0) return;
  if (const float share = render_system() ? render_system()->particle_share() : 1.0f; share < 1.0f) {
    state_.share_carry += static_cast<float>(count) * share;
    count = static_cast<int>(state_.share_carry);
    state_.share_carry -= static_cast<float>(count);
  }
  int room = std::max(0, max_particles - live_count());
  count = std::min(count, room);
  if (count <= 0 || !finite_positive(start_lifetime)) return;
  if (!seen()) {
    // Nobody sees where they go: the direction's two draws are made all the same, so that the
    // generator stays where a seen run's would be, and only what ages them is kept.
    for (int i = 0; i < count; ++i) {
      rng.next_u32();
      rng.next_u32();
    }
    add_unseen(0.0f, start_lifetime, count);
    return;
  }
  float size = std::isfinite(start_size) ? std::fabs(start_size) : 0.0f;
  Vec3 origin = object().position();
  Quat basis = object().rotation();
  float spread = std::isfinite(spread_degrees) ? std::clamp(spread_degrees, 0.0f, 180.0f) : 180.0f;
  float min_cos = std::cos(spread * kDegToRad);
  float speed = std::isfinite(start_speed) ? start_speed : 0.0f;
  for (int i = 0; i < count; ++i) {
    // Uniform over the spherical cap around +z: cos(theta) uniform in [cos(spread), 1].
    float c = rng.float_inclusive(min_cos, 1.0f);
    float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
    float phi = rng.float_inclusive(0.0f, 2.0f * kPi);
    Vec3 dir = basis * Vec3{s * std::cos(phi), s * std::sin(phi), c};
    state_.live.push_back({origin, dir * speed, 0.0f, start_lifetime, size, start_color});
  }
}

void ParticleSystem::add_unseen(float age, float lifetime, int count) {
  auto& unseen = state_.unseen;
  if (!unseen.empty()) {
    Unseen& last = unseen.back();
    if (last.age == age && last.lifetime == lifetime) {
      last.count += count;
      state_.unseen_count += count;
      return;
    }
    // Rounding keeps the order of ages, so an older entry of the same lifetime dies no later.
    if (last.lifetime != lifetime || !(last.age >= age)) state_.unseen_in_order = false;
  }
  unseen.push_back({age, lifetime, count});
  state_.unseen_count += count;
}

void ParticleSystem::simulate(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  Vec3 g{0, -kGravity * (std::isfinite(gravity_modifier) ? gravity_modifier : 0.0f), 0};
  auto& live = state_.live;
  auto& unseen = state_.unseen;
  if (seen()) {
    // One walk ages and moves each particle and closes the gaps of those that died, in order.
    size_t kept = 0;
    for (Live& p : live) {
      p.velocity += g * dt;
      p.position += p.velocity * dt;
      p.age += dt;
      if (!(p.age >= p.lifetime)) live[kept++] = p;
    }
    live.resize(kept);
  } else {
    // Frames stopped: those alive go on ageing unseen (a frame built later shows only newer ones).
    for (const Live& p : live) add_unseen(p.age, p.lifetime, 1);
    live.clear();
  }
  if (!unseen.empty()) {
    for (Unseen& p : unseen) p.age += dt;
    size_t kept = 0;
    if (state_.unseen_in_order) {
      size_t dead = 0;
      while (dead < unseen.size() && unseen[dead].age >= unseen[dead].lifetime) state_.unseen_count -= unseen[dead++].count;
      if (dead > 0) unseen.erase(unseen.begin(), unseen.begin() + static_cast<std::ptrdiff_t>(dead));
    } else {
      for (Unseen& p : unseen) {
        if (!(p.age >= p.lifetime)) unseen[kept++] = p;
        else state_.unseen_count -= p.count;
      }
      unseen.resize(kept);
    }
    if (unseen.empty()) state_.unseen_in_order = true;
  }
  if (emission_ && finite_positive(rate_over_time)) {
    state_.carry += rate_over_time * dt;
    auto n = static_cast<int>(std::min(state_.carry, static_cast<float>(std::max(max_particles, 0))));
    state_.carry -= static_cast<float>(n);
    if (n > 0) emit(n);
    // What did not fit is not owed later.
    state_.carry = std::min(state_.carry, 1.0f);
  }
}

void ParticleSystem::append_to(std::vector<Particle>& out) const {
  for (const Live& p : state_.live) {
    Color c = p.color;
    c.a *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
    out.push_back({p.position, p.size, c});
  }
}

ParticleSystem::ParticleSystem(const ParticleSystem& o) : ParticleSystem(o, room_for(o), {}) {}

ParticleSystem::ParticleSystem(const ParticleSystem& o, std::vector<Live>&& room, std::vector<Unseen>&& unseen_room)
    : RenderComponentOf<ParticleSystem>(o),
      start_color(o.start_color),
      start_size(o.start_size),
      start_speed(o.start_speed),
      start_lifetime(o.start_lifetime),
      rate_over_time(o.rate_over_time),
      gravity_modifier(o.gravity_modifier),
      play_on_enable(o.play_on_enable),
      spread_degrees(o.spread_degrees),
      max_particles(o.max_particles),
      emission_(o.emission_) {
  room.clear();
  state_.live = std::move(room);
  unseen_room.clear();
  unseen_room.reserve(state_.live.capacity());
  state_.unseen = std::move(unseen_room);
}

// Room for a burst and a second of steady emission, at most 256 particles: copies the scene keeps
// for later (destroyed copies of templates) then spark without allocating.
std::vector<ParticleSystem::Live> ParticleSystem::room_for(const ParticleSystem& o) {
  const float per_life = o.rate_over_time * o.start_lifetime;
  const float steady = std::isfinite(per_life) ? std::clamp(per_life, 0.0f, 256.0f) : 0.0f;
  const int want = std::max(o.play_on_enable, 0) + static_cast<int>(steady) + 1;
  std::vector<Live> room;
  room.reserve(static_cast<size_t>(std::clamp(want, 1, std::clamp(o.max_particles, 1, 256))));
  return room;
}

bool ParticleSystem::become_copy_of(const Component& original) {
  // Exactly what the copy constructor makes, but the new list takes the old one's room: a burst
  // of sparks copied again and again then allocates nothing.
  std::vector<Live> room = std::move(state_.live);
  std::vector<Unseen> unseen_room = std::move(state_.unseen);
  const auto& from = static_cast<const ParticleSystem&>(original);
  this->~ParticleSystem();
  ::new (static_cast<void*>(this)) ParticleSystem(from, std::move(room), std::move(unseen_room));
  return true;
}

}  // namespace bb
