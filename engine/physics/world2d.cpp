/*
 * Runs a Box2D world behind BodyIds. Adding a body turns its description into a record with
 * fixtures and a mass, and later calls look that record up by id, giving false, zero or an empty
 * value when the id names nothing. Each fixture's user data points back into the record, which is
 * how contacts and queries get from Box2D to user ids and collider indexes. During a step the
 * listener just queues contacts; afterwards they are sorted, stripped of repeats and published as
 * events. The mass is summed here and not by Box2D, so it has to be applied again after changes
 * that make Box2D recompute it.
 */
#include "engine/physics/world2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/pair_key.h"
#include "engine/physics/polygon2d.h"
#include "engine/physics/slot_map.h"

namespace bb {

using physics_detail::collider_key;
using physics_detail::kMaxCollidersPerBody;
using physics_detail::make_pair_key;
using physics_detail::PairKey;

ColliderDesc2D ColliderDesc2D::circle(float radius, Vec2 offset) {
  ColliderDesc2D d;
  d.shape = Shape2D::Circle;
  d.radius = radius;
  d.offset = offset;
  return d;
}

ColliderDesc2D ColliderDesc2D::box(Vec2 half_extents, Vec2 offset, float angle_degrees) {
  ColliderDesc2D d;
  d.shape = Shape2D::Box;
  d.half_extents = half_extents;
  d.offset = offset;
  d.angle = angle_degrees;
  return d;
}

ColliderDesc2D ColliderDesc2D::polygon(std::vector<Vec2> points) {
  ColliderDesc2D d;
  d.shape = Shape2D::Polygon;
  d.points = std::move(points);
  return d;
}

namespace {

constexpr float kMinSize = 0.001f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 to_b2(Vec2 v) { return {v.x, v.y}; }
Vec2 from_b2(const b2Vec2& v) { return {v.x, v.y}; }
bool finite(float f) { return std::isfinite(f); }
bool finite(Vec2 v) { return finite(v.x) && finite(v.y); }
// Takes the magnitude and then the floor: -2 becomes 2, while 0 and NaN both become 0.001.
float safe_size(float s) { return finite(s) ? std::max(std::fabs(s), kMinSize) : kMinSize; }

struct Body2D;

// One collider, kept whether or not it is in the world. fixture is null while it is disabled, and
// def with its shape stays ready to build the fixture again. is_circle tells which of the two
// shapes is in use.
struct Collider2D {
  Body2D* body = nullptr;
  int index = 0;
  bool enabled = true;
  bool is_circle = false;
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2FixtureDef def;  // def.shape points at circle or polygon above: records never move
  b2Fixture* fixture = nullptr;
};

// One body's record. serial is unique and grows with each body added, so it gives creation order,
// which the caller's user_id need not do. Fixtures hold the addresses of elements of colliders, so
// the vector must not grow or shrink while the Box2D body lives.
struct Body2D {
  std::uint64_t user_id = 0;
  std::uint64_t serial = 0;
  b2Body* body = nullptr;
  bool enabled = true;
  std::vector<Collider2D> colliders;  // sized once at creation
  b2MassData mass{};                  // from every collider, enabled or not

  /// Back to a new record's state (its Box2D body destroyed first), keeping the collider list's room.
  void reset() {
    user_id = serial = 0;
    body = nullptr;
    enabled = true;
    // clear() keeps the capacity but destroys the elements, so the next resize builds default
    // colliders with no old fixture pointer or is_circle flag left in them.
    colliders.clear();
    mass = {};
  }
};

// The pointer is the one add stores in def.userData; a fixture without user data gives null, which
// callers check.
Collider2D* collider_of(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Builds the Box2D shape of a collider, logging what had to be replaced.
void build_shape(Collider2D& c, const ColliderDesc2D& d, std::string& problems) {
  Vec2 offset = finite(d.offset) ? d.offset : Vec2{};
  if (d.shape == Shape2D::Circle) {
    c.is_circle = true;
    c.circle.m_radius = safe_size(d.radius);
    c.circle.m_p = to_b2(offset);
    c.def.shape = &c.circle;
    return;
  }
  Vec2 half = {safe_size(d.half_extents.x), safe_size(d.half_extents.y)};
  float angle = finite(d.angle) ? d.angle * kDegToRad : 0.0f;
  if (d.shape == Shape2D::Polygon) {
    std::vector<Vec2> moved;
    // The offset goes into the points themselves, so the hull, or the box over the bounds, already
    // includes it.
    for (Vec2 p : d.points) moved.push_back(p + offset);
    // Weld at Box2D's linear slop: twice its own weld distance, so Box2D keeps every hull point.
    if (auto hull = physics_detail::convex_polygon(moved, b2_linearSlop, 1e-5f)) {
      std::vector<b2Vec2> pts;
      for (Vec2 p : *hull) pts.push_back(to_b2(p));
      c.polygon.Set(pts.data(), static_cast<int32>(pts.size()));
      c.def.shape = &c.polygon;
      return;
    }
    // A box over the points' bounds keeps the content playable.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 p : moved) {
      if (!finite(p)) continue;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // lo still above hi means that no finite point was seen; the box then shrinks to the minimum
    // size at the collider's offset.
    if (lo.x > hi.x) lo = hi = offset;
    // Points (0, 0), (2, 0) and (4, 0) enclose no area: half becomes (2, 0.001) and the centre (2,
    // 0). The offset is replaced rather than added to, because the moved points contain it.
    half = {std::max((hi.x - lo.x) * 0.5f, kMinSize), std::max((hi.y - lo.y) * 0.5f, kMinSize)};
    offset = (lo + hi) * 0.5f;
    angle = 0;
    problems += problems.empty() ? "" : ", ";
    problems += "collider " + std::to_string(c.index) + ": polygon needs 3 to 8 distinct points enclosing an area (a box over them used)";
  }
  // Plain boxes and the polygon fallback both end here. SetAsBox wants radians, which angle
  // already is.
  c.polygon.SetAsBox(half.x, half.y, to_b2(offset), angle);
  c.def.shape = &c.polygon;
}

// Mass, centre and inertia about the body origin of all colliders, summed in double so that
// Box2D's own subtraction (inertia about the centre) stays positive.
b2MassData total_mass(const std::vector<Collider2D>& colliders, const std::vector<float>& densities) {
  double m = 0, cx = 0, cy = 0, i_origin = 0;
  for (std::size_t k = 0; k < colliders.size(); ++k) {
    const Collider2D& c = colliders[k];
    b2MassData md;
    if (c.is_circle) c.circle.ComputeMass(&md, densities[k]);
    else c.polygon.ComputeMass(&md, densities[k]);
    // Sums moments first and divides later: 2 kg at x = -1 and 4 kg at x = 2 give m = 6 and cx =
    // 6, so the centre is at x = 1.
    m += md.mass;
    cx += double(md.mass) * md.center.x;
    cy += double(md.mass) * md.center.y;
    i_origin += md.I;
  }
  b2MassData out{};
  if (m <= 0) return out;  // Box2D then uses 1 kg and no rotation
  cx /= m;
  cy /= m;
  // Parallel axis rule: a 2 kg circle of radius 1 centred at (3, 0) has 19 about the origin, and
  // 19 - 2 x 9 = 1 about its centre. The floor of m x 1e-6 stops rounding from making this zero or
  // negative.
  double i_centre = std::max(i_origin - m * (cx * cx + cy * cy), m * 1e-6);
  out.mass = static_cast<float>(m);
  out.center = {static_cast<float>(cx), static_cast<float>(cy)};
  float i = static_cast<float>(i_centre + m * (cx * cx + cy * cy));
  // Repeats in float the subtraction Box2D makes in SetMassData, which needs a positive result.
  // Far from the origin the rounding to float can eat the small difference, so the inertia is
  // nudged up by about 0.1% a turn, for at most 64 turns.
  for (int guard = 0; guard < 64 && !(i - out.mass * b2Dot(out.center, out.center) > 0); ++guard)
    i = i * 1.001f + 1e-6f;
  out.I = i;
  return out;
}

}  // namespace

struct PhysicsWorld2D::Impl {
  struct Listener final : b2ContactListener {
    Impl* impl = nullptr;
    void BeginContact(b2Contact* contact) override { impl->on_begin(contact); }
  };

  // The key travels with the event because the event carries user ids alone, and those do not tell
  // creation order.
  struct Pending {
    PairKey key;
    ContactEvent2D event;
  };

  // Members are destroyed in reverse order, which would take bodies before world; the destructor
  // therefore resets world by hand.
  std::unique_ptr<b2World> world;
  Listener listener;
  Vec2 gravity;
  // Counts up for each body added and is not tied to slots, so a body in a reused slot still sorts
  // after the older ones.
  std::uint64_t next_serial = 1;
  physics_detail::SlotMap<Body2D> bodies;
  std::vector<Pending> pending;  // filled by Box2D's listener during Step, never acted on there
  std::vector<ContactEvent2D> events;
  std::vector<float> densities;  // scratch of add, keeping its room

  explicit Impl(Vec2 g) : world(std::make_unique<b2World>(to_b2(g))), gravity(g) {
    // Impl sits on the heap behind impl_, so this pointer and the listener's address stay right
    // when a PhysicsWorld2D is moved.
    listener.impl = this;
    world->SetContactListener(&listener);
    // Never asleep: a sleeping body would ignore set_velocity and add_force.
    world->SetAllowSleeping(false);
  }

  ~Impl() {
    // The world owns the Box2D bodies; our records die after it.
    world.reset();
  }

  void on_begin(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = collider_of(fa);
    Collider2D* cb = collider_of(fb);
    if (!ca || !cb) return;
    b2Vec2 point(0, 0), normal(0, 0);
    const int n = contact->GetManifold()->pointCount;
    if (n > 0) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      // The event has room for one point, so the manifold's points are averaged: (0, 0) and (2, 0)
      // give (1, 0).
      for (int i = 0; i < n; ++i) point += wm.points[i];
      point *= 1.0f / static_cast<float>(n);
      normal = wm.normal;
    } else {
      // Sensors have no manifold: use the middle of the two bounds and the line between them.
      b2Vec2 a = fa->GetAABB(0).GetCenter(), b = fb->GetAABB(0).GetCenter();
      // Bounds centred at (0, 0) and (4, 0) give the point (2, 0) and the normal (1, 0). With
      // equal centres Normalize leaves the zero vector.
      point = 0.5f * (a + b);
      normal = b - a;
      normal.Normalize();
    }
    b2Vec2 rel = fa->GetBody()->GetLinearVelocityFromWorldPoint(point) -
                 fb->GetBody()->GetLinearVelocityFromWorldPoint(point);
    bool swapped = false;
    Pending p;
    p.key = make_pair_key(collider_key(ca->body->serial, ca->index), collider_key(cb->body->serial, cb->index),
                          swapped);
    // The normal and the relative velocity are measured from A to B, so they change sign with the
    // sides: normal (0, 1) becomes (0, -1). The point is the same from both sides.
    if (swapped) {
      std::swap(ca, cb);
      normal = -normal;
      rel = -rel;
    }
    ContactEvent2D& e = p.event;
    // fa and fb keep Box2D's order even after a swap, which does not matter here because one
    // sensor on either side is enough.
    e.kind = fa->IsSensor() || fb->IsSensor() ? ContactKind::Trigger : ContactKind::Contact;
    e.user_a = ca->body->user_id;
    e.user_b = cb->body->user_id;
    e.collider_a = ca->index;
    e.collider_b = cb->index;
    e.point = from_b2(point);
    e.normal = from_b2(normal);
    e.relative_velocity = from_b2(rel);
    pending.push_back(p);
  }

  void step(float dt) {
    // Cleared before the checks below, so a refused dt or an empty world reports no events instead
    // of repeating those of the step before.
    events.clear();
    pending.clear();
    // Written as !(dt > 0) so that NaN is refused too.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (world->GetBodyCount() == 0) return;  // nothing can move or touch: the 3D modes pay nothing
    world->Step(dt, kVelocityIterations, kPositionIterations);
    // Sorting puts equal keys side by side, and the stable sort keeps the earliest of them first.
    // Keys P, Q, P become P, P, Q, and the loop reports the first P and then Q.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.key < b.key; });
    // A contact can end and begin again inside one step (time-of-impact sub-steps): report it once.
    for (std::size_t i = 0; i < pending.size(); ++i)
      if (i == 0 || !(pending[i].key == pending[i - 1].key)) events.push_back(pending[i].event);
  }

  // Puts the stored mass back on the body. Call it after a Box2D call that recomputes the mass,
  // since the fixtures have no density to compute it from. Static and kinematic bodies are skipped
  // because they carry no mass.
  void apply_mass(Body2D& b) {
    if (b.body->GetType() == b2_dynamicBody) b.body->SetMassData(&b.mass);
  }

  BodyId add(const BodyDesc2D& in) {
    std::string problems;
    // Problems are collected over the whole build and logged as one line at the end, so a bad body
    // is still created.
    auto note = [&](const std::string& what) {
      problems += problems.empty() ? "" : ", ";
      problems += what;
    };
    // The record is already on the heap, so addresses taken into it below stay good when the
    // pointer is moved into bodies.
    std::unique_ptr<Body2D> record = bodies.spare();
    Body2D& b = *record;
    b.user_id = in.user_id;
    b.serial = next_serial++;

    b2BodyDef bd;
    bd.type = in.type == BodyType2D::Static ? b2_staticBody
              : in.type == BodyType2D::Kinematic ? b2_kinematicBody
                                                 : b2_dynamicBody;
    if (finite(in.position)) bd.position = to_b2(in.position);
    else note("position not finite (placed at the origin)");
    if (finite(in.angle)) bd.angle = in.angle * kDegToRad;
    else note("angle not finite");
    if (finite(in.gravity_scale)) bd.gravityScale = in.gravity_scale;
    else note("gravity scale not finite");
    auto damping = [&](float v, const char* what) {
      if (finite(v) && v >= 0) return v;
      note(std::string(what) + " damping not a finite value >= 0");
      return 0.0f;
    };
    bd.linearDamping = damping(in.linear_damping, "linear");
    bd.angularDamping = damping(in.angular_damping, "angular");
    bd.fixedRotation = in.fixed_rotation;
    bd.bullet = in.continuous;
    bd.allowSleep = false;
    b.body = world->CreateBody(&bd);

    std::size_t count = in.colliders.size();
    if (count > static_cast<std::size_t>(kMaxCollidersPerBody)) {
      count = static_cast<std::size_t>(kMaxCollidersPerBody);
      note("more than 256 colliders (the rest ignored)");
    }
    // Sized in full before any address is taken: a later growth would move the elements and leave
    // def.shape and the fixtures' user data dangling.
    b.colliders.resize(count);
    densities.assign(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
      const ColliderDesc2D& d = in.colliders[i];
      Collider2D& c = b.colliders[i];
      // Back pointer and index come before build_shape, which names the index in its messages;
      // on_begin later reads both.
      c.body = &b;
      c.index = static_cast<int>(i);
      c.enabled = d.enabled;
      build_shape(c, d, problems);
      auto material = [&](float v, float fallback, const char* what) {
        // The comparison alone would let infinity through, hence the finite test. A density of -3
        // or NaN becomes 1, while 0 is accepted.
        if (finite(v) && v >= 0) return v;
        note("collider " + std::to_string(i) + ": bad " + what);
        return fallback;
      };
      densities[i] = material(d.density, 1.0f, "density");
      // Fixtures carry no density: the mass is set from our own sum, so no fixture change
      // makes Box2D recompute (and move) it.
      c.def.density = 0;
      c.def.friction = material(d.friction, 0.2f, "friction");
      c.def.restitution = material(d.restitution, 0.0f, "restitution");
      c.def.isSensor = d.is_sensor;
      c.def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
      // CreateFixture copies the shape, so c and the fixture each hold one from here on. A
      // disabled collider keeps its filled def for set_collider_enabled to use.
      if (c.enabled) c.fixture = b.body->CreateFixture(&c.def);
    }
    // Disabled colliders are counted as well. The total must be kept in the record, because
    // densities is scratch that the next add overwrites.
    b.mass = total_mass(b.colliders, densities);
    apply_mass(b);
    if (!problems.empty()) debug_log("physics2d: body " + std::to_string(b.user_id) + ": " + problems);
    return bodies.insert(std::move(record));
  }
};

PhysicsWorld2D::PhysicsWorld2D(Vec2 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
PhysicsWorld2D::~PhysicsWorld2D() = default;
PhysicsWorld2D::PhysicsWorld2D(PhysicsWorld2D&&) noexcept = default;
PhysicsWorld2D& PhysicsWorld2D::operator=(PhysicsWorld2D&&) noexcept = default;

void PhysicsWorld2D::set_gravity(Vec2 gravity) {
  if (!finite(gravity)) {
    debug_log("physics2d: gravity not finite; kept the old value");
    return;
  }
  impl_->gravity = gravity;
  impl_->world->SetGravity(to_b2(gravity));
}

Vec2 PhysicsWorld2D::gravity() const { return impl_->gravity; }
void PhysicsWorld2D::step(float dt) { impl_->step(dt); }
const std::vector<ContactEvent2D>& PhysicsWorld2D::events() const { return impl_->events; }
BodyId PhysicsWorld2D::add_body(const BodyDesc2D& desc) { return impl_->add(desc); }

bool PhysicsWorld2D::remove_body(BodyId id) {
  Body2D* b = impl_->bodies.get(id);
  if (!b) return false;
  // The Box2D body goes first, while the record its fixtures point into is still intact; recycle
  // then resets the record and retires the id.
  impl_->world->DestroyBody(b->body);
  impl_->bodies.recycle(id);
  return true;
}

bool PhysicsWorld2D::contains(BodyId id) const { return impl_->bodies.get(id) != nullptr; }
std::size_t PhysicsWorld2D::body_count() const { return impl_->bodies.size(); }

std::uint64_t PhysicsWorld2D::user_id(BodyId id) const {
  const Body2D* b = impl_->bodies.get(id);
  return b ? b->user_id : 0;
}

bool PhysicsWorld2D::set_transform(BodyId id, Vec2 position, float angle_degrees) {
  Body2D* b = impl_->bodies.get(id);
  if (!b) return false;
  // Both parts are checked before either is used, so a bad angle does not leave the body half
  // moved.
  if (!finite(position) || !finite(angle_degrees)) {
    debug_log("physics2d: body " + std::to_string(b->user_id) + ": transform not finite; ignored");
    return false;
  }
  b->body->SetTransform(to_b2(position), angle_degrees * kDegToRad);
  return true;
}

Pose2D PhysicsWorld2D::transform(BodyId id) const {
  const Body2D* b = impl_->bodies.get(id);
  if (!b) return {};
  // The position is the body's origin, not its centre of mass. The angle is not wrapped: two full
  // turns read as 720.
  return {from_b2(b->body->GetPosition()), b->body->GetAngle() * kRadToDeg};
}

Vec2 PhysicsWorld2D::velocity(BodyId id) const {
  const Body2D* b = impl_->bodies.get(id);
  return b ? from_b2(b->body->GetLinearVelocity()) : Vec2{};
}

bool PhysicsWorld2D::set_velocity(BodyId id, Vec2 v) {
  Body2D* b = impl_->bodies.get(id);
  // Box2D ignores a velocity set on a static body, so that case returns false to tell the caller
  // that nothing was applied.
  if (!b || b->body->GetType() == b2_staticBody || !finite(v)) return false;
  b->body->SetLinearVelocity(to_b2(v));
  return true;
}

float PhysicsWorld2D::angular_velocity(BodyId id) const {
  const Body2D* b = impl_->bodies.get(id);
  // Box2D works in radians per second: a spin of pi reads as 180.
  return b ? b->body->GetAngularVelocity() * kRadToDeg : 0.0f;
}

bool PhysicsWorld2D::set_angular_velocity(BodyId id, float degrees_per_second) {
  Body2D* b = impl_->bodies.get(id);
  if (!b || b->body->GetType() == b2_staticBody || !finite(degrees_per_second)) return false;
  // Box2D integrates a set angular velocity even with fixed rotation; a fixed body must not turn.
  b->body->SetAngularVelocity(b->body->IsFixedRotation() ? 0.0f : degrees_per_second * kDegToRad);
  return true;
}

bool PhysicsWorld2D::add_force(BodyId id, Vec2 force) {
  Body2D* b = impl_->bodies.get(id);
  if (!b || b->body->GetType() != b2_dynamicBody || !finite(force)) return false;
  // Box2D clears accumulated forces at the end of every Step.
  b->body->ApplyForceToCenter(to_b2(force), true);
  return true;
}

float PhysicsWorld2D::mass(BodyId id) const {
  const Body2D* b = impl_->bodies.get(id);
  return b ? b->body->GetMass() : 0.0f;
}

bool PhysicsWorld2D::set_gravity_scale(BodyId id, float scale) {
  Body2D* b = impl_->bodies.get(id);
  if (!b || !finite(scale)) return false;
  b->body->SetGravityScale(scale);
  return true;
}

float PhysicsWorld2D::gravity_scale(BodyId id) const {
  const Body2D* b = impl_->bodies.get(id);
  return b ? b->body->GetGravityScale() : 0.0f;
}

bool PhysicsWorld2D::set_fixed_rotation(BodyId id, bool fixed) {
  Body2D* b = impl_->bodies.get(id);
  if (!b) return false;
  // When the flag really changes, Box2D also zeroes the angular velocity, so a body that is set
  // free again starts without spin.
  b->body->SetFixedRotation(fixed);
  impl_->apply_mass(*b);  // Box2D recomputes the mass here from the (density-free) fixtures
  return true;
}

bool PhysicsWorld2D::set_collider_enabled(BodyId id, int collider_index, bool on) {
  Body2D* b = impl_->bodies.get(id);
  if (!b || collider_index < 0 || collider_index >= static_cast<int>(b->colliders.size())) return false;
  Collider2D& c = b->colliders[static_cast<std::size_t>(collider_index)];
  // Needed for more than speed: creating again would add a second fixture for the same collider,
  // and the pointer to the first would be lost.
  if (c.enabled == on) return true;
  c.enabled = on;
  if (on) {
    // def.shape points at the shape stored in c, so the new fixture picks up changes
    // set_collider_shape made while the collider was off.
    c.fixture = b->body->CreateFixture(&c.def);
  } else {
    b->body->DestroyFixture(c.fixture);
    // The null tells set_collider_shape that there is no fixture to update, just the stored shape.
    c.fixture = nullptr;
  }
  impl_->apply_mass(*b);
  return true;
}

bool PhysicsWorld2D::collider_enabled(BodyId id, int collider_index) const {
  const Body2D* b = impl_->bodies.get(id);
  if (!b || collider_index < 0 || collider_index >= static_cast<int>(b->colliders.size())) return false;
  // This is the collider's own flag; it can be true while the whole body is disabled.
  return b->colliders[static_cast<std::size_t>(collider_index)].enabled;
}

bool PhysicsWorld2D::set_body_enabled(BodyId id, bool on) {
  Body2D* b = impl_->bodies.get(id);
  if (!b) return false;
  b->enabled = on;
  // Box2D takes the body's fixtures out of the broad phase when disabled, so contacts and queries
  // miss them, but the body and its fixtures remain.
  b->body->SetEnabled(on);
  return true;
}

bool PhysicsWorld2D::body_enabled(BodyId id) const {
  const Body2D* b = impl_->bodies.get(id);
  return b && b->enabled;
}

}  // namespace bb

namespace bb {

bool PhysicsWorld2D::set_collider_shape(BodyId id, int collider_index, const ColliderDesc2D& desc) {
  Body2D* b = impl_->bodies.get(id);
  if (!b || collider_index < 0 || collider_index >= static_cast<int>(b->colliders.size())) return false;
  Collider2D& c = b->colliders[static_cast<std::size_t>(collider_index)];
  // Boxes and polygons are both stored as b2PolygonShape and may replace each other; a circle is
  // another type, and the casts below depend on the kind staying the same.
  if ((desc.shape == Shape2D::Circle) != c.is_circle) return false;
  // Built in a temporary because build_shape also points def.shape at the collider it fills.
  // Copying just the shape out leaves c.def, with its own shape pointer and user data, untouched.
  Collider2D shaped;
  shaped.index = c.index;
  std::string problems;
  build_shape(shaped, desc, problems);
  if (!problems.empty()) debug_log("physics2d: body " + std::to_string(b->user_id) + ": " + problems);
  if (c.is_circle) c.circle = shaped.circle;
  else c.polygon = shaped.polygon;
  if (!c.fixture) return true;  // an enabled collider is built from the new shape
  // The fixture owns a separate copy of the shape, so it is overwritten too; changing c alone
  // would not show until the fixture was next created.
  if (c.is_circle) *static_cast<b2CircleShape*>(c.fixture->GetShape()) = c.circle;
  else *static_cast<b2PolygonShape*>(c.fixture->GetShape()) = c.polygon;
  // Setting the pose it has moves the fixtures' bounds in the broad phase; contacts are kept.
  b->body->SetTransform(b->body->GetPosition(), b->body->GetAngle());
  return true;
}

namespace {

// Collects the fixtures whose bounds meet a box, then keeps those the exact test accepts.
struct Gather final : b2QueryCallback {
  bool include_sensors = false;
  std::vector<b2Fixture*> found;
  bool ReportFixture(b2Fixture* f) override {
    if (include_sensors || !f->IsSensor()) found.push_back(f);
    // True keeps the query going; false would end it at this fixture.
    return true;
  }
};

std::vector<QueryHit2D> to_hits(const std::vector<b2Fixture*>& fixtures) {
  std::vector<QueryHit2D> hits;
  std::vector<std::pair<std::uint64_t, const Collider2D*>> ordered;
  for (b2Fixture* f : fixtures)
    if (const Collider2D* c = collider_of(f)) ordered.push_back({c->body->serial, c});
  // Box2D reports fixtures in the order of its tree, which depends on how the tree was built.
  // Sorting by serial and then index fixes the order: (2, 0), (1, 1), (1, 0) become (1, 0), (1,
  // 1), (2, 0).
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->index < b.second->index;
  });
  for (const auto& [serial, c] : ordered) hits.push_back({c->body->user_id, c->index, c->def.isSensor});
  return hits;
}

}  // namespace

std::vector<QueryHit2D> PhysicsWorld2D::query_point(Vec2 point, bool include_sensors) const {
  if (!finite(point)) return {};
  Gather g;
  g.include_sensors = include_sensors;
  b2AABB box;
  // The query needs a box, so the point gets a margin of 0.0001 on each side; TestPoint then drops
  // fixtures that merely come close.
  box.lowerBound = to_b2(point) - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = to_b2(point) + b2Vec2(1e-4f, 1e-4f);
  impl_->world->QueryAABB(&g, box);
  std::erase_if(g.found, [&](b2Fixture* f) { return !f->TestPoint(to_b2(point)); });
  return to_hits(g.found);
}

std::vector<QueryHit2D> PhysicsWorld2D::query_circle(Vec2 centre, float radius, bool include_sensors) const {
  if (!finite(centre) || !finite(radius) || radius < 0) return {};
  Gather g;
  g.include_sensors = include_sensors;
  b2AABB box;
  box.lowerBound = to_b2(centre) - b2Vec2(radius, radius);
  box.upperBound = to_b2(centre) + b2Vec2(radius, radius);
  impl_->world->QueryAABB(&g, box);
  b2CircleShape probe;
  // A radius of 0 is accepted and tested as a circle of 0.001.
  probe.m_radius = std::max(radius, kMinSize);
  b2Transform at;
  // The probe is centred on its own origin, so this transform alone places it in the world.
  at.Set(to_b2(centre), 0);
  // The bounds query lets through fixtures near the corners of the square around the circle.
  // Returning false keeps a fixture, as soon as one child of its shape overlaps; true drops it.
  std::erase_if(g.found, [&](b2Fixture* f) {
    for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
      if (b2TestOverlap(f->GetShape(), child, &probe, 0, f->GetBody()->GetTransform(), at)) return false;
    return true;
  });
  return to_hits(g.found);
}

}  // namespace bb
