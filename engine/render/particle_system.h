#pragma once
// The ParticleSystem component: glowing dots thrown out from its object, simulated in world space
// by the frame's scaled time (they stand still at time scale 0) during the render phase.
//
// Each particle starts at the object's world position with start_color, start_size and a velocity
// of start_speed in a random direction within spread_degrees of the object's forward (+z) axis
// (180: every direction), falls by gravity_modifier x 9.81 units/s², fades out over its lifetime
// and then dies. Directions come from the render system's own generator, seeded from the engine's
// seed, never from the game's. With no render system the component is inert. At low drawing quality
// only the render system's particle share of what is emitted is made (the rest is skipped evenly).
// While the render system builds no frames (headless), particles are born, age and die exactly as
// they would be seen, drawing the same directions from the generator, but are not moved; a frame
// built later shows only those born since frames were built again.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/frame.h"
#include "engine/render/render_component.h"

namespace bb {

class Random;

class ParticleSystem final : public RenderComponentOf<ParticleSystem> {
 public:
  ParticleSystem() = default;
  /// The settings; no particles, but room for as many as the settings keep alive at once.
  ParticleSystem(const ParticleSystem& o);

  Color start_color{1, 1, 1, 1};
  /// Diameter in world units.
  float start_size = 0.1f;
  /// World units per second.
  float start_speed = 5;
  /// Seconds.
  float start_lifetime = 1;
  /// Particles per second while emission is on.
  float rate_over_time = 10;
  float gravity_modifier = 0;
  /// Particles emitted at once each time the component becomes active (0: none).
  int play_on_enable = 0;
  /// Half-angle of the emission cone around the object's forward axis, degrees.
  float spread_degrees = 180;
  /// The most particles alive at once.
  int max_particles = 1000;

  /// Emits count particles now (even with emission off); negative counts emit nothing.
  void emit(int count);
  void set_emission(bool on) { emission_ = on; }
  bool emission_enabled() const { return emission_; }
  void set_start_color(Color c) { start_color = c; }
  int live_count() const { return static_cast<int>(state_.live.size() + state_.unseen_count); }
  /// Removes every live particle.
  void clear() { state_.live.clear(), state_.unseen.clear(), state_.unseen_count = 0, state_.unseen_in_order = true; }

  /// Called by the render system once per render phase.
  void simulate(float dt);
  /// Appends the live particles for drawing.
  void append_to(std::vector<Particle>& out) const;

  /// A fresh copy of `original`, in place, whose particle list keeps its room.
  bool become_copy_of(const Component& original) override;

 protected:
  // A system built in the scene (not a copy, which has it already) gets the room a copy would
  // have, so that its first burst in a run does not grow the list.
  void on_attach() override {
    if (state_.live.capacity() == 0) state_.live = room_for(*this);
    state_.unseen.reserve(state_.live.capacity());
  }
  void joined() override;
  void leaving() override { clear(); }

 private:
  struct Live {
    Vec3 position, velocity;
    float age, lifetime, size;
    Color color;
  };
  // Particles nobody sees (no frames are built), born together: only what ages them, and how
  // many they are (they age alike, so they die on the same frame).
  struct Unseen {
    float age, lifetime;
    int count;
  };
  bool seen() const;
  /// Runtime state: a copy of the component starts with none of it.
  struct State {
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
    std::vector<Live> live;      // seen: moved and drawn
    std::vector<Unseen> unseen;  // born, or alive, while no frames were built, oldest first
    int unseen_count = 0;        // particles in `unseen`
    // Each entry of `unseen` dies no later than the next (one lifetime, ages falling along the
    // list): the dead are then the first entries.
    bool unseen_in_order = true;
    float carry = 0;  // fractional particles owed by rate_over_time
    float share_carry = 0;  // fractional particles owed at a reduced particle share
  };
  void spawn(int count, Random& rng);
  void add_unseen(float age, float lifetime, int count);
  // The copy constructor's work, the particle lists' room given.
  ParticleSystem(const ParticleSystem& o, std::vector<Live>&& room, std::vector<Unseen>&& unseen_room);
  static std::vector<Live> room_for(const ParticleSystem& o);

  bool emission_ = true;
  State state_;
};

}  // namespace bb
