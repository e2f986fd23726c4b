#include "engine/physics/world3d.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/heap_pool.h"
#include "engine/core/log.h"
#include "engine/physics/pair_key.h"
#include "engine/physics/slot_map.h"

namespace bb {

using physics_detail::collider_key;
using physics_detail::ColliderKey;
using physics_detail::kMaxCollidersPerBody;
using physics_detail::make_pair_key;
using physics_detail::PairKey;

ColliderDesc ColliderDesc::box(Vec3 half_extents, Vec3 offset) {
  ColliderDesc d;
  d.shape = Shape3D::Box;
  d.half_extents = half_extents;
  d.offset = offset;
  return d;
}

ColliderDesc ColliderDesc::sphere(float radius, Vec3 offset) {
  ColliderDesc d;
  d.shape = Shape3D::Sphere;
  d.radius = radius;
  d.offset = offset;
  return d;
}

ColliderDesc ColliderDesc::capsule(float radius, float height, Vec3 offset) {
  ColliderDesc d;
  d.shape = Shape3D::Capsule;
  d.radius = radius;
  d.height = height;
  d.offset = offset;
  return d;
}

namespace {

// A contact point counts as touching when its separation is at most this (metres). Bullet keeps
// points up to its breaking threshold (about 2 cm) apart, so "has a point" alone is too loose.
constexpr btScalar kTouchDistance = 0.01f;
constexpr float kMinSize = 0.001f;
constexpr int kLayers = 32;  // collision layers, 0 to 31

btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

bool finite(float f) { return std::isfinite(f); }
bool finite(Vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }
bool finite(Quat q) { return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w); }

Quat safe_rotation(Quat q) {
  if (!finite(q) || q.length() < 1e-6f) return Quat{};
  return q.normalized();
}

float safe_size(float s) { return finite(s) ? std::max(std::fabs(s), kMinSize) : kMinSize; }

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

struct Body3D;

// One Bullet collision object of a body: the rigid body itself, or the extra object that
// carries the trigger colliders of a body that also has solid ones (Bullet's "no contact
// response" is a per-object flag, so triggers and solids cannot share one object).
struct Part {
  Body3D* body = nullptr;
  btCollisionObject* object = nullptr;
  bool trigger = false;
  bool has_enabled = false;  // false: the part pairs with nothing and stops no ray
  bool compound = false;     // shape is a btCompoundShape of the enabled colliders
  // A part of one collider placed off the body's origin carries that collider's own shape, its
  // object set at the body's pose times the placement (a compound of one child costs Bullet far
  // more). Never the rigid body of a dynamic body: the solver turns that about its own origin.
  bool shifted = false;
  btTransform shift = btTransform::getIdentity();
  bool mixed_material = false;
  std::vector<int> colliders;       // the body's collider indices carried by this part
  std::vector<int> child_collider;  // compound child index -> collider index
  std::unique_ptr<btCompoundShape> compound_shape;

  int collider_for(int child_index) const {
    if (!compound) return colliders.empty() ? 0 : colliders.front();
    if (child_index < 0 || child_index >= static_cast<int>(child_collider.size())) return -1;
    return child_collider[static_cast<std::size_t>(child_index)];
  }
};

struct Collider3D {
  ColliderDesc desc;
  std::unique_ptr<btCollisionShape> shape;
  bool enabled = true;
  int part = 0;
};

struct Body3D {
  std::uint64_t user_id = 0;
  std::uint64_t serial = 0;
  Motion motion = Motion::Dynamic;
  float mass = 0;
  bool use_gravity = true;
  bool enabled = true;
  std::vector<Collider3D> colliders;
  std::unique_ptr<btCollisionShape> placeholder;  // shape of a body without colliders
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCollisionObject> trigger_object;
  Part parts[2];
  int part_count = 1;
  // Where a static or kinematic body is (its parts' objects may sit off it); a dynamic body is
  // where its rigid body is.
  btTransform pose = btTransform::getIdentity();
  // Kinematic bodies move by their own velocity; Bullet derives theirs from the motion.
  btVector3 kinematic_linear{0, 0, 0};
  btVector3 kinematic_angular{0, 0, 0};
  // Velocities at the start of the current step, for the relative velocity of new contacts.
  btVector3 pre_linear{0, 0, 0};
  btVector3 pre_angular{0, 0, 0};

  Body3D() {
    // Room at once for the colliders of most bodies: a kept body is reused for bodies of any shape.
    colliders.reserve(16);
    for (Part& p : parts) p.colliders.reserve(16), p.child_collider.reserve(16);
  }
  Body3D(const Body3D&) = delete;
  Body3D& operator=(const Body3D&) = delete;

  const btTransform& where() const { return motion == Motion::Dynamic ? rb->getWorldTransform() : pose; }
  static btTransform placed(const Part& p, const btTransform& at) { return p.shifted ? at * p.shift : at; }

  /// Back to a new body's state (out of the world first), keeping the room of its lists.
  void reset() {
    rb.reset();
    trigger_object.reset();
    for (Part& p : parts) {
      p.compound_shape.reset();
      p.colliders.clear();
      p.child_collider.clear();
      p.body = nullptr;
      p.object = nullptr;
      p.trigger = p.has_enabled = p.compound = p.shifted = p.mixed_material = false;
      p.shift = btTransform::getIdentity();
    }
    placeholder.reset();
    colliders.clear();
    pose = btTransform::getIdentity();
    user_id = serial = 0;
    motion = Motion::Dynamic;
    mass = 0;
    use_gravity = enabled = true;
    part_count = 1;
    kinematic_linear = kinematic_angular = pre_linear = pre_angular = btVector3(0, 0, 0);
  }
};

const Part* part_of(const btCollisionObject* o) {
  return o ? static_cast<const Part*>(o->getUserPointer()) : nullptr;
}

bool parts_may_pair(const Part& a, const Part& b) {
  if (a.body == b.body || !a.has_enabled || !b.has_enabled) return false;
  Motion ma = a.body->motion, mb = b.body->motion;
  // Triggers report against anything that moves; solid contacts need a dynamic side to respond.
  if (a.trigger || b.trigger) return ma != Motion::Static || mb != Motion::Static;
  return ma == Motion::Dynamic || mb == Motion::Dynamic;
}

struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Part* a = part_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Part* b = part_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    return parts_may_pair(*a, *b);
  }
};

void collider_material(const btCollisionObject* o, int child, btScalar& friction, btScalar& restitution) {
  friction = o->getFriction();
  restitution = o->getRestitution();
  const Part* p = part_of(o);
  if (!p || !p->mixed_material) return;
  int c = p->collider_for(child);
  if (c < 0) return;
  const ColliderDesc& d = p->body->colliders[static_cast<std::size_t>(c)].desc;
  friction = d.friction;
  restitution = d.restitution;
}

// Per-collider materials on bodies whose colliders differ; the same product rule as Bullet's.
void mix_materials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int index0,
                   const btCollisionObjectWrapper* w1, int index1) {
  btScalar f0, r0, f1, r1;
  collider_material(w0->getCollisionObject(), index0, f0, r0);
  collider_material(w1->getCollisionObject(), index1, f1, r1);
  cp.m_combinedFriction = std::clamp(f0 * f1, btScalar(-10), btScalar(10));
  cp.m_combinedRestitution = r0 * r1;
}

// Whether the body can move along the contact normal n at world point p at all: static and
// kinematic bodies cannot, nor a dynamic one whose frozen axes leave no motion along n.
bool follows_normal(const btCollisionObject* o, const btVector3& n, const btVector3& p) {
  const btRigidBody* rb = btRigidBody::upcast(o);
  if (!rb || rb->getInvMass() <= 0) return false;
  constexpr btScalar kNone = btScalar(1e-4);
  if ((n * rb->getLinearFactor()).length2() > kNone) return true;
  const btVector3 turn = (p - rb->getCenterOfMassPosition()).cross(n) * rb->getAngularFactor();
  return (rb->getInvInertiaTensorWorld() * turn).dot(turn) > kNone * rb->getInvMass();
}

// A touch that neither body can move along (a moving block meeting a body along the body's
// frozen axis) cannot be resolved along its normal: the solver's push grows step after step,
// and the friction it brings holds the body still against gravity and jumps. Such a touch is
// turned into the shortest way out along the body's free axes, by the two colliders' bounds (a
// block's front caught near the feet lifts the body onto its top).
void free_axes_way_out(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) {
  const btCollisionObject* o0 = w0->getCollisionObject();
  const btCollisionObject* o1 = w1->getCollisionObject();
  if (!o0->hasContactResponse() || !o1->hasContactResponse()) return;
  const btVector3 n = cp.m_normalWorldOnB;
  if (follows_normal(o0, n, cp.getPositionWorldOnA()) || follows_normal(o1, n, cp.getPositionWorldOnB())) return;
  const btRigidBody* r0 = btRigidBody::upcast(o0);
  const bool body_is_a = r0 && r0->getInvMass() > 0;
  const btRigidBody* body = body_is_a ? r0 : btRigidBody::upcast(o1);
  if (!body || body->getInvMass() <= 0) return;
  btVector3 bmin, bmax, omin, omax;
  const btCollisionObjectWrapper* wb = body_is_a ? w0 : w1;
  const btCollisionObjectWrapper* wo = body_is_a ? w1 : w0;
  wb->getCollisionShape()->getAabb(wb->getWorldTransform(), bmin, bmax);
  wo->getCollisionShape()->getAabb(wo->getWorldTransform(), omin, omax);
  int axis = -1;
  btScalar sign = 0, depth = BT_LARGE_FLOAT;
  for (int i = 0; i < 3; ++i) {
    if (body->getLinearFactor()[i] == 0) continue;
    const btScalar up = omax[i] - bmin[i], down = bmax[i] - omin[i];
    if (up > 0 && up < depth) axis = i, sign = 1, depth = up;
    if (down > 0 && down < depth) axis = i, sign = -1, depth = down;
  }
  if (axis < 0) return;
  // The body leaves past the other's face; the normal points from B toward A.
  btVector3 out(0, 0, 0);
  out[axis] = sign;
  const btScalar face = sign > 0 ? omax[axis] : omin[axis];
  btVector3 on_other = body_is_a ? cp.m_positionWorldOnB : cp.m_positionWorldOnA;
  on_other[axis] = face;
  btVector3 on_body = on_other - out * depth;
  cp.m_normalWorldOnB = body_is_a ? out : -out;
  cp.m_distance1 = -depth;
  cp.m_positionWorldOnA = body_is_a ? on_body : on_other;
  cp.m_positionWorldOnB = body_is_a ? on_other : on_body;
  cp.m_localPointA = o0->getWorldTransform().invXform(cp.m_positionWorldOnA);
  cp.m_localPointB = o1->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// Called by Bullet for every new touch of an object flagged with custom materials: ours with
// mixed materials, and dynamic bodies with frozen axes.
bool contact_added(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                   const btCollisionObjectWrapper* w1, int, int index1) {
  mix_materials(cp, w0, index0, w1, index1);
  free_axes_way_out(cp, w0, w1);
  return true;
}

std::unique_ptr<btCollisionShape> make_shape(const ColliderDesc& d) {
  switch (d.shape) {
    case Shape3D::Sphere:
      return std::make_unique<btSphereShape>(safe_size(d.radius));
    case Shape3D::Capsule: {
      float r = safe_size(d.radius);
      float h = finite(d.height) ? d.height : 2 * r;
      return std::make_unique<btCapsuleShape>(r, std::max(h - 2 * r, 0.0f));
    }
    case Shape3D::Box:
      break;
  }
  Vec3 h = d.half_extents;
  return std::make_unique<btBoxShape>(btVector3(safe_size(h.x), safe_size(h.y), safe_size(h.z)));
}

// Half the smallest size of a collider: the scale for continuous-collision settings.
float smallest_half_size(const ColliderDesc& d) {
  switch (d.shape) {
    case Shape3D::Sphere:
    case Shape3D::Capsule:
      return safe_size(d.radius);
    case Shape3D::Box:
      break;
  }
  return std::min({safe_size(d.half_extents.x), safe_size(d.half_extents.y), safe_size(d.half_extents.z)});
}

btTransform local_transform(const ColliderDesc& d) {
  return btTransform(to_bt(d.rotation), to_bt(d.offset));
}

bool is_identity_placement(const ColliderDesc& d) {
  return d.offset == Vec3{} && d.rotation == Quat{};
}

btVector3 unlocked(AxisLock lock) {
  return {lock.x ? 0.0f : 1.0f, lock.y ? 0.0f : 1.0f, lock.z ? 0.0f : 1.0f};
}

// Cleans a description into `d` (whose lists keep their room), logging what it had to change.
void sanitize(const BodyDesc& in, BodyDesc& d) {
  d = in;
  std::string problems;
  auto note = [&](const char* what) {
    problems += problems.empty() ? "" : ", ";
    problems += what;
  };
  if (!finite(d.position)) { d.position = {}; note("position not finite (placed at the origin)"); }
  if (!finite(d.rotation) || d.rotation.length() < 1e-6f) {
    if (!(d.rotation == Quat{})) note("bad rotation (identity used)");
    d.rotation = Quat{};
  }
  d.rotation = d.rotation.normalized();
  if (!finite(d.mass) || d.mass < 0) { d.mass = 0; note("bad mass (made static)"); }
  if (!finite(d.linear_damping) || d.linear_damping < 0 || d.linear_damping > 1) {
    d.linear_damping = finite(d.linear_damping) ? std::clamp(d.linear_damping, 0.0f, 1.0f) : 0.0f;
    note("linear damping outside [0, 1] (clamped)");
  }
  if (!finite(d.angular_damping) || d.angular_damping < 0 || d.angular_damping > 1) {
    d.angular_damping = finite(d.angular_damping) ? std::clamp(d.angular_damping, 0.0f, 1.0f) : 0.0f;
    note("angular damping outside [0, 1] (clamped)");
  }
  if (d.colliders.size() > static_cast<std::size_t>(kMaxCollidersPerBody)) {
    d.colliders.resize(static_cast<std::size_t>(kMaxCollidersPerBody));
    note("more than 256 colliders (the rest ignored)");
  }
  for (ColliderDesc& c : d.colliders) {
    if (!finite(c.offset)) { c.offset = {}; note("collider offset not finite"); }
    c.rotation = safe_rotation(c.rotation);
    if (!finite(c.friction) || c.friction < 0) { c.friction = 0.5f; note("bad friction"); }
    if (!finite(c.restitution) || c.restitution < 0) { c.restitution = 0; note("bad restitution"); }
    if (c.layer < 0 || c.layer >= kLayers) { c.layer = 0; note("collider layer outside 0-31 (layer 0 used)"); }
  }
  if (!problems.empty())
    debug_log("physics3d: body " + std::to_string(d.user_id) + ": " + problems);
}

// Bullet's heap: every Bullet allocation (bodies, shapes, tree nodes, collision pairs and their
// algorithms) comes from the heap pool, so that a steady game reuses Bullet's own blocks. Set
// before main, ahead of any Bullet object; the pool frees a block it did not hand out with free().
void* bullet_alloc(std::size_t size) { return heap_pool::allocate(size); }
void bullet_free(void* block) { heap_pool::release(block); }
[[maybe_unused]] const bool kBulletOnPool = [] {
  if (heap_pool::pooled()) btAlignedAllocSetCustom(bullet_alloc, bullet_free);
  return true;
}();

}  // namespace

// The solver with room in its working arrays for a busy step (a few hundred bodies and contacts)
// from the start: they otherwise grow the first time a run has more contacts than ever before.
class RoomySolver : public btSequentialImpulseConstraintSolver {
 public:
  RoomySolver() {
    constexpr int kRoom = 256;
    m_tmpSolverBodyPool.reserve(kRoom);
    for (auto* pool : {&m_tmpSolverContactConstraintPool, &m_tmpSolverNonContactConstraintPool,
                       &m_tmpSolverContactFrictionConstraintPool, &m_tmpSolverContactRollingFrictionConstraintPool})
      pool->reserve(kRoom);
    for (auto* order : {&m_orderTmpConstraintPool, &m_orderNonContactConstraintPool, &m_orderFrictionConstraintPool})
      order->reserve(kRoom);
    m_tmpConstraintSizesPool.reserve(kRoom);
  }
};

// The layer of the collider a Bullet wrapper stands for (a compound's child, or a plain part's
// one collider); -1 when it stands for none.
int layer_of(const btCollisionObjectWrapper* w) {
  const Part* p = part_of(w->getCollisionObject());
  if (!p || p->colliders.empty()) return -1;
  const int c = p->collider_for(w->m_index);
  if (c < 0 || c >= static_cast<int>(p->body->colliders.size())) return -1;
  return p->body->colliders[static_cast<std::size_t>(c)].desc.layer;
}

// Stands in for Bullet's algorithm on a pair of shapes whose layers ignore each other. It holds a
// manifold from its making to its end, as every Bullet algorithm for two plain shapes does, and
// never fills it: the dispatcher's list of manifolds keeps the order it would have had, and the
// solver meets every other pair's contacts in that order (a list one pair shorter would reorder
// them, which moves bodies by float noise). Only the contact search is saved.
class IgnoredPair final : public btCollisionAlgorithm {
 public:
  IgnoredPair(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObject* a, const btCollisionObject* b)
      : btCollisionAlgorithm(ci), manifold_(ci.m_manifold) {
    if (!manifold_) {
      manifold_ = m_dispatcher->getNewManifold(a, b);
      owned_ = true;
    }
  }
  ~IgnoredPair() override {
    if (owned_) m_dispatcher->releaseManifold(manifold_);
  }
  IgnoredPair(const IgnoredPair&) = delete;
  IgnoredPair& operator=(const IgnoredPair&) = delete;

  void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*, const btDispatcherInfo&,
                        btManifoldResult*) override {}
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    if (owned_) out.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_;
  bool owned_ = false;
};

// Bullet's dispatcher, except that two plain shapes whose colliders' layers ignore each other get
// an IgnoredPair. Compounds keep their algorithm, which asks again for each pair of children.
class LayeredDispatcher final : public btCollisionDispatcher {
 public:
  LayeredDispatcher(btCollisionConfiguration* config, const std::uint32_t* collides)
      : btCollisionDispatcher(config), collides_(collides) {}

  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      btPersistentManifold* shared, ebtDispatcherQueryType type) override {
    if (type == BT_CONTACT_POINT_ALGORITHMS && !a->getCollisionShape()->isCompound() &&
        !b->getCollisionShape()->isCompound()) {
      const int la = layer_of(a), lb = layer_of(b);
      if (la >= 0 && lb >= 0 && !((collides_[la] >> lb) & 1u)) {
        btCollisionAlgorithmConstructionInfo ci(this, -1);
        ci.m_manifold = shared;
        void* room = allocateCollisionAlgorithm(static_cast<int>(sizeof(IgnoredPair)));
        return new (room) IgnoredPair(ci, a->getCollisionObject(), b->getCollisionObject());
      }
    }
    return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
  }

 private:
  const std::uint32_t* collides_;  // bit b of collides_[a]: layers a and b touch
};

// Bullet's world, except for two pieces of work a step does for nothing:
// - The swept contacts made ahead of each step. Bullet works out every dynamic body's next pose
//   for them, and uses it only for a body with a swept-motion threshold; while no body has one,
//   the step does just what Bullet's own would leave done.
// - The velocities Bullet derives from each kinematic body's move, read only by the solver, for
//   the bodies it meets in contacts (our kinematic bodies never sleep, so nothing else reads them).
//   Every kinematic body still takes its move as the start of the next one; its velocity is
//   derived, from the same two poses, only when the solver is about to meet it.
class OnDemandWorld final : public btDiscreteDynamicsWorld {
 public:
  OnDemandWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    moved_.reserve(64);
    meets_.reserve(64);
  }

 protected:
  void saveKinematicState(btScalar dt) override {
    // The bodies Bullet's own pass would take, in its order; their poses do not change until the
    // solver runs.
    moved_.clear();
    moved_dt_ = dt;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
      if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) moved_.push_back(body);
    }
  }

  void solveConstraints(btContactSolverInfo& info) override {
    if (!moved_.empty()) {
      // A kinematic body meets the solver only through a manifold that needs a response.
      meets_.clear();
      for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
        const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        if (!m_dispatcher1->needsResponse(m->getBody0(), m->getBody1())) continue;
        for (const btCollisionObject* o : {m->getBody0(), m->getBody1()})
          if (o->isKinematicObject()) meets_.push_back(o);
      }
      for (btRigidBody* body : moved_) {
        if (std::find(meets_.begin(), meets_.end(), body) != meets_.end())
          body->saveKinematicState(moved_dt_);
        else
          body->setInterpolationWorldTransform(body->getWorldTransform());
      }
      moved_.clear();
    }
    btDiscreteDynamicsWorld::solveConstraints(info);
  }

  void createPredictiveContacts(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0) {
        btDiscreteDynamicsWorld::createPredictiveContacts(dt);
        return;
      }
    }
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
  }

 private:
  std::vector<btRigidBody*> moved_;              // kinematic bodies whose move is not yet taken
  std::vector<const btCollisionObject*> meets_;  // kinematic bodies in contacts the solver meets
  btScalar moved_dt_ = 0;
};

struct PhysicsWorld3D::Impl {
  // Bullet's pools of contact manifolds and collision algorithms. Its default of 4096 each is
  // about 4 MB written through at start (a fifth of a headless start); a game's worlds have had
  // at most 13 manifolds at once. A pool that runs out takes more from the heap (the engine's
  // heap pool), so only memory is at stake, never behaviour.
  static btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  // Declaration order is construction order; the world goes before the parts it uses.
  std::unique_ptr<btDefaultCollisionConfiguration> config = std::make_unique<btDefaultCollisionConfiguration>(pool_sizes());
  std::uint32_t collides[kLayers];  // before the dispatcher, which reads it
  std::unique_ptr<btCollisionDispatcher> dispatcher = std::make_unique<LayeredDispatcher>(config.get(), collides);
  std::unique_ptr<btDbvtBroadphase> broadphase = std::make_unique<btDbvtBroadphase>();
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver = std::make_unique<RoomySolver>();
  std::unique_ptr<btDiscreteDynamicsWorld> world =
      std::make_unique<OnDemandWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  PairFilter filter;
  Vec3 gravity;
  std::uint64_t next_serial = 1;
  physics_detail::SlotMap<Body3D> bodies;
  std::vector<ContactEvent> events;

  struct Touch {
    PairKey key;
    const btPersistentManifold* manifold;
    int point;     // the deepest touching point
    bool swapped;  // the manifold's body 1 is the pair's A
  };
  std::vector<Touch> touching;         // this step's touching pairs (scratch)
  std::vector<PairKey> was_touching;   // sorted: the pairs touching after the last step
  std::unique_ptr<btCompoundShape> retired_shape;
  // Scratch that keeps its room, so that making a body or switching a collider allocates nothing.
  BodyDesc clean;
  std::vector<int> solids, triggers, enabled;
  static constexpr std::size_t kCollidersRoom = 64, kContactsRoom = 256;
  static constexpr std::size_t kBodiesRoom = 64;  // spare bodies beyond the most a run has alive

  explicit Impl(Vec3 g) : gravity(g) {
    std::fill(std::begin(collides), std::end(collides), ~std::uint32_t{0});
    // Room up front for a busy track's contacts and a body of many colliders, so that a run's
    // first crowded moment does not grow them (a run allocates nothing once warmed up).
    for (auto* list : {&solids, &triggers, &enabled}) list->reserve(kCollidersRoom);
    clean.colliders.reserve(kCollidersRoom);
    events.reserve(kContactsRoom);
    touching.reserve(kContactsRoom);
    was_touching.reserve(kContactsRoom);
    bodies.prime(kBodiesRoom);
    world->getPairCache()->setOverlapFilterCallback(&filter);
    world->setGravity(to_bt(g));
    // Only what can move has its bounds worked out each step; a resting body's bounds change
    // only when it is placed, enabled or reshaped, and those update them at once.
    world->setForceUpdateAllAabbs(false);
    broadphase->m_deferedcollide = true;
    // Set once for the process; it only acts on objects flagged with custom materials, all ours.
    gContactAddedCallback = contact_added;
  }

  ~Impl() {
    bodies.for_each([&](Body3D& b) { leave_world(b); });
  }

  void join_world(Body3D& b) {
    int all = btBroadphaseProxy::AllFilter;
    world->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, all);
    if (b.trigger_object) world->addCollisionObject(b.trigger_object.get(), btBroadphaseProxy::DefaultFilter, all);
  }

  void leave_world(Body3D& b) {
    world->removeRigidBody(b.rb.get());
    if (b.trigger_object) world->removeCollisionObject(b.trigger_object.get());
  }

  void forget_pairs(auto&& involved) {
    std::erase_if(was_touching, involved);
  }

  void apply_gravity(Body3D& b) {
    if (b.motion != Motion::Dynamic) return;
    b.rb->setGravity(b.use_gravity ? to_bt(gravity) : btVector3(0, 0, 0));
  }

  void sync_trigger_object(Body3D& b) {
    if (!b.trigger_object) return;
    b.trigger_object->setWorldTransform(Body3D::placed(b.parts[1], b.where()));
  }

  // Rebuilds a compound part from its enabled colliders. An all-disabled part keeps its old
  // shape: the pair filter and the ray filter keep it out of everything.
  void rebuild_shape(Body3D& b, Part& p) {
    p.has_enabled = std::any_of(p.colliders.begin(), p.colliders.end(),
                                [&](int c) { return b.colliders[static_cast<std::size_t>(c)].enabled; });
    if (!p.compound || !p.has_enabled) return;
    enabled.clear();
    for (int c : p.colliders)
      if (b.colliders[static_cast<std::size_t>(c)].enabled) enabled.push_back(c);
    if (enabled == p.child_collider) return;
    auto shape = std::make_unique<btCompoundShape>(true, static_cast<int>(p.colliders.size()));
    for (int c : enabled) {
      Collider3D& col = b.colliders[static_cast<std::size_t>(c)];
      shape->addChildShape(local_transform(col.desc), col.shape.get());
    }
    p.child_collider = enabled;
    p.object->setCollisionShape(shape.get());
    // The old compound must outlive the proxy refresh, which frees the algorithms that use it.
    retired_shape = std::move(p.compound_shape);
    p.compound_shape = std::move(shape);
  }

  // Makes the broadphase forget a part's pairs (and their manifolds) and pair it again under its
  // current shape and filter state.
  void refresh(Body3D& b, Part& p) {
    if (b.enabled && p.object->getBroadphaseHandle()) {
      world->refreshBroadphaseProxy(p.object);
      world->updateSingleAabb(p.object);
    }
    retired_shape.reset();
  }

  void build_part(Body3D& b, Part& p, btCollisionObject* object, bool trigger, const std::vector<int>& colliders) {
    p.body = &b;
    p.object = object;
    p.trigger = trigger;
    p.colliders = colliders;
    for (int c : p.colliders) b.colliders[static_cast<std::size_t>(c)].part = static_cast<int>(&p - b.parts);
    object->setUserPointer(&p);
    p.has_enabled = false;
    if (p.colliders.empty()) {
      b.placeholder = std::make_unique<btSphereShape>(0.5f);
      object->setCollisionShape(b.placeholder.get());
      return;
    }
    const Collider3D& first = b.colliders[static_cast<std::size_t>(p.colliders.front())];
    const bool off_origin = !is_identity_placement(first.desc);
    p.shifted = p.colliders.size() == 1 && off_origin && (trigger || b.motion != Motion::Dynamic);
    p.compound = p.colliders.size() > 1 || (off_origin && !p.shifted);
    if (p.shifted) p.shift = local_transform(first.desc);
    if (p.compound) {
      // Built from every collider first, so the inertia below does not depend on which start disabled.
      p.compound_shape = std::make_unique<btCompoundShape>(true, static_cast<int>(p.colliders.size()));
      for (int c : p.colliders) {
        Collider3D& col = b.colliders[static_cast<std::size_t>(c)];
        p.compound_shape->addChildShape(local_transform(col.desc), col.shape.get());
        p.child_collider.push_back(c);
      }
      object->setCollisionShape(p.compound_shape.get());
    } else {
      object->setCollisionShape(first.shape.get());
    }
    object->setFriction(first.desc.friction);
    object->setRestitution(first.desc.restitution);
    for (int c : p.colliders) {
      const ColliderDesc& d = b.colliders[static_cast<std::size_t>(c)].desc;
      if (d.friction != first.desc.friction || d.restitution != first.desc.restitution) p.mixed_material = true;
    }
    if (p.mixed_material)
      object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  }

  BodyId add(const BodyDesc& raw) {
    sanitize(raw, clean);
    const BodyDesc& d = clean;
    std::unique_ptr<Body3D> body = bodies.spare();
    Body3D& b = *body;
    b.user_id = d.user_id;
    b.serial = next_serial++;
    b.motion = d.kinematic ? Motion::Kinematic : d.mass > 0 ? Motion::Dynamic : Motion::Static;
    b.mass = b.motion == Motion::Dynamic ? d.mass : 0.0f;
    b.use_gravity = d.use_gravity;

    solids.clear();
    triggers.clear();
    b.colliders.resize(d.colliders.size());
    for (std::size_t i = 0; i < d.colliders.size(); ++i) {
      b.colliders[i].desc = d.colliders[i];
      b.colliders[i].shape = make_shape(d.colliders[i]);
      b.colliders[i].enabled = d.colliders[i].enabled;
      (d.colliders[i].is_trigger ? triggers : solids).push_back(static_cast<int>(i));
    }

    btTransform start(to_bt(d.rotation), to_bt(d.position));
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, nullptr);
    b.rb = std::make_unique<btRigidBody>(info);
    b.pose = start;
    bool rb_is_trigger = solids.empty() && !triggers.empty();
    build_part(b, b.parts[0], b.rb.get(), rb_is_trigger, rb_is_trigger ? triggers : solids);
    if (!solids.empty() && !triggers.empty()) {
      b.trigger_object = std::make_unique<btCollisionObject>();
      b.trigger_object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                          (b.motion == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                                      : btCollisionObject::CF_KINEMATIC_OBJECT));
      // A static body's triggers rest like its solids: only what moves wakes their pairs.
      b.trigger_object->setActivationState(b.motion == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
      build_part(b, b.parts[1], b.trigger_object.get(), true, triggers);
      b.part_count = 2;
    }
    const btTransform at = Body3D::placed(b.parts[0], start);
    b.rb->setWorldTransform(at);
    b.rb->setInterpolationWorldTransform(at);
    sync_trigger_object(b);

    btVector3 inertia(0, 0, 0);
    if (b.motion == Motion::Dynamic) b.rb->getCollisionShape()->calculateLocalInertia(b.mass, inertia);
    b.rb->setMassProps(b.mass, inertia);
    b.rb->updateInertiaTensor();
    int flags = b.rb->getCollisionFlags();
    if (b.motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Frozen axes: touches along them are checked as they are made (free_axes_way_out).
    const AxisLock& fp = d.freeze_position;
    if (b.motion == Motion::Dynamic && (fp.x || fp.y || fp.z)) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb_is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.rb->setCollisionFlags(flags);
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setDamping(d.linear_damping, d.angular_damping);
    b.rb->setLinearFactor(unlocked(d.freeze_position));
    b.rb->setAngularFactor(unlocked(d.freeze_rotation));
    // Never asleep: a sleeping body would ignore set_velocity and add_force.
    if (b.motion != Motion::Static) b.rb->setActivationState(DISABLE_DEACTIVATION);
    if (d.continuous && b.motion == Motion::Dynamic && !solids.empty()) {
      float r = kMinSize * 1000;
      for (int c : solids) r = std::min(r, smallest_half_size(b.colliders[static_cast<std::size_t>(c)].desc));
      b.rb->setCcdMotionThreshold(r);
      b.rb->setCcdSweptSphereRadius(r * 0.9f);
    }
    apply_gravity(b);

    // The pair filter runs as soon as the body joins, so the parts must be final by then.
    for (int i = 0; i < b.part_count; ++i) rebuild_shape(b, b.parts[i]);
    join_world(b);
    return bodies.insert(std::move(body));
  }

  void step(float dt) {
    events.clear();
    if (!(dt > 0) || !std::isfinite(dt)) return;
    bodies.for_each([&](Body3D& b) {
      if (!b.enabled) return;
      if (b.motion == Motion::Kinematic) {
        // Bullet turns the transform change into the kinematic body's velocity for the solver.
        btTransform next;
        btTransformUtil::integrateTransform(b.pose, b.kinematic_linear, b.kinematic_angular, dt, next);
        b.pose = next;
        b.rb->setWorldTransform(Body3D::placed(b.parts[0], next));
        b.pre_linear = b.kinematic_linear;
        b.pre_angular = b.kinematic_angular;
      } else if (b.motion == Motion::Dynamic) {
        b.pre_linear = b.rb->getLinearVelocity();
        b.pre_angular = b.rb->getAngularVelocity();
      }
      // A static body's trigger object is placed where the body is placed, and only then.
      if (b.motion != Motion::Static) sync_trigger_object(b);
    });
    world->stepSimulation(dt, 0, dt);
    bodies.for_each([&](Body3D& b) {
      if (b.enabled && b.motion == Motion::Dynamic) sync_trigger_object(b);
    });
    collect_events();
  }

  void collect_events() {
    touching.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      int deepest = -1;
      for (int j = 0; j < points; ++j) {
        btScalar dist = m->getContactPoint(j).getDistance();
        if (dist <= kTouchDistance && (deepest < 0 || dist < m->getContactPoint(deepest).getDistance()))
          deepest = j;
      }
      if (deepest < 0) continue;
      const Part* a = part_of(m->getBody0());
      const Part* b = part_of(m->getBody1());
      if (!a || !b) continue;
      const btManifoldPoint& pt = m->getContactPoint(deepest);
      int ca = a->collider_for(pt.m_index0), cb = b->collider_for(pt.m_index1);
      if (ca < 0 || cb < 0) continue;
      Touch t;
      t.key = make_pair_key(collider_key(a->body->serial, ca), collider_key(b->body->serial, cb), t.swapped);
      t.manifold = m;
      t.point = deepest;
      touching.push_back(t);
    }
    std::sort(touching.begin(), touching.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    touching.erase(std::unique(touching.begin(), touching.end(),
                               [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                   touching.end());

    // Both lists are sorted: walk them together to find the pairs that were not touching before.
    auto prev = was_touching.begin();
    for (const Touch& t : touching) {
      while (prev != was_touching.end() && *prev < t.key) ++prev;
      if (prev != was_touching.end() && *prev == t.key) continue;
      events.push_back(make_event(t));
    }
    was_touching.clear();
    for (const Touch& t : touching) was_touching.push_back(t.key);
  }

  ContactEvent make_event(const Touch& t) const {
    const btPersistentManifold* m = t.manifold;
    const Part* p0 = part_of(m->getBody0());
    const Part* p1 = part_of(m->getBody1());
    btVector3 sum(0, 0, 0);
    int count = 0;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kTouchDistance) continue;
      sum += (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
      ++count;
    }
    const btManifoldPoint& deep = m->getContactPoint(t.point);
    btVector3 point = sum / btScalar(std::max(count, 1));
    // Bullet's normal points from body 1 toward body 0; events point from A into B.
    btVector3 normal = -deep.m_normalWorldOnB;
    const Part* pa = p0;
    const Part* pb = p1;
    int ia = deep.m_index0, ib = deep.m_index1;
    if (t.swapped) {
      std::swap(pa, pb);
      std::swap(ia, ib);
      normal = -normal;
    }
    ContactEvent e;
    e.kind = pa->trigger || pb->trigger ? ContactKind::Trigger : ContactKind::Contact;
    e.user_a = pa->body->user_id;
    e.user_b = pb->body->user_id;
    e.collider_a = pa->collider_for(ia);
    e.collider_b = pb->collider_for(ib);
    e.point = from_bt(point);
    e.normal = from_bt(normal);
    e.relative_velocity = from_bt(point_velocity(*pa->body, point) - point_velocity(*pb->body, point));
    return e;
  }

  static btVector3 point_velocity(const Body3D& b, const btVector3& p) {
    if (b.motion == Motion::Static) return {0, 0, 0};
    const btVector3 centre = b.motion == Motion::Dynamic ? b.rb->getCenterOfMassPosition() : b.pose.getOrigin();
    return b.pre_linear + b.pre_angular.cross(p - centre);
  }
};

PhysicsWorld3D::PhysicsWorld3D(Vec3 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
PhysicsWorld3D::~PhysicsWorld3D() = default;
PhysicsWorld3D::PhysicsWorld3D(PhysicsWorld3D&&) noexcept = default;
PhysicsWorld3D& PhysicsWorld3D::operator=(PhysicsWorld3D&&) noexcept = default;

void PhysicsWorld3D::set_gravity(Vec3 gravity) {
  if (!finite(gravity)) {
    debug_log("physics3d: gravity not finite; kept the old value");
    return;
  }
  impl_->gravity = gravity;
  impl_->world->setGravity(to_bt(gravity));
  impl_->bodies.for_each([&](Body3D& b) { impl_->apply_gravity(b); });
}

Vec3 PhysicsWorld3D::gravity() const { return impl_->gravity; }

void PhysicsWorld3D::step(float dt) { impl_->step(dt); }

const std::vector<ContactEvent>& PhysicsWorld3D::events() const { return impl_->events; }

BodyId PhysicsWorld3D::add_body(const BodyDesc& desc) { return impl_->add(desc); }

bool PhysicsWorld3D::remove_body(BodyId id) {
  Body3D* b = impl_->bodies.get(id);
  if (!b) return false;
  if (b->enabled) impl_->leave_world(*b);
  std::uint64_t serial = b->serial;
  impl_->forget_pairs([serial](const PairKey& k) { return k.involves_body(serial); });
  impl_->bodies.recycle(id);
  return true;
}

bool PhysicsWorld3D::contains(BodyId id) const { return impl_->bodies.get(id) != nullptr; }
std::size_t PhysicsWorld3D::body_count() const { return impl_->bodies.size(); }

std::uint64_t PhysicsWorld3D::user_id(BodyId id) const {
  const Body3D* b = impl_->bodies.get(id);
  return b ? b->user_id : 0;
}

bool PhysicsWorld3D::set_transform(BodyId id, Vec3 position, Quat rotation) {
  Body3D* b = impl_->bodies.get(id);
  if (!b) return false;
  if (!finite(position) || !finite(rotation)) {
    debug_log("physics3d: body " + std::to_string(b->user_id) + ": transform not finite; ignored");
    return false;
  }
  btTransform t(to_bt(safe_rotation(rotation)), to_bt(position));
  b->pose = t;
  const btTransform at = Body3D::placed(b->parts[0], t);
  b->rb->setWorldTransform(at);
  b->rb->setInterpolationWorldTransform(at);
  impl_->sync_trigger_object(*b);
  if (b->enabled) {
    impl_->world->updateSingleAabb(b->rb.get());
    if (b->trigger_object) impl_->world->updateSingleAabb(b->trigger_object.get());
  }
  return true;
}

Pose3D PhysicsWorld3D::transform(BodyId id) const {
  const Body3D* b = impl_->bodies.get(id);
  if (!b) return {};
  const btTransform& t = b->where();
  return {from_bt(t.getOrigin()), from_bt(t.getRotation())};
}

Vec3 PhysicsWorld3D::velocity(BodyId id) const {
  const Body3D* b = impl_->bodies.get(id);
  if (!b || b->motion == Motion::Static) return {};
  return from_bt(b->motion == Motion::Kinematic ? b->kinematic_linear : b->rb->getLinearVelocity());
}

bool PhysicsWorld3D::set_velocity(BodyId id, Vec3 v) {
  Body3D* b = impl_->bodies.get(id);
  if (!b || b->motion == Motion::Static || !finite(v)) return false;
  if (b->motion == Motion::Kinematic) {
    b->kinematic_linear = to_bt(v);
  } else {
    b->rb->setLinearVelocity(to_bt(v) * b->rb->getLinearFactor());
    b->rb->activate(true);
  }
  return true;
}

Vec3 PhysicsWorld3D::angular_velocity(BodyId id) const {
  const Body3D* b = impl_->bodies.get(id);
  if (!b || b->motion == Motion::Static) return {};
  btVector3 w = b->motion == Motion::Kinematic ? b->kinematic_angular : b->rb->getAngularVelocity();
  return from_bt(w) * kRadToDeg;
}

bool PhysicsWorld3D::set_angular_velocity(BodyId id, Vec3 degrees_per_second) {
  Body3D* b = impl_->bodies.get(id);
  if (!b || b->motion == Motion::Static || !finite(degrees_per_second)) return false;
  btVector3 w = to_bt(degrees_per_second * kDegToRad);
  if (b->motion == Motion::Kinematic) {
    b->kinematic_angular = w;
  } else {
    b->rb->setAngularVelocity(w * b->rb->getAngularFactor());
    b->rb->activate(true);
  }
  return true;
}

bool PhysicsWorld3D::set_use_gravity(BodyId id, bool on) {
  Body3D* b = impl_->bodies.get(id);
  if (!b) return false;
  b->use_gravity = on;
  impl_->apply_gravity(*b);
  return true;
}

bool PhysicsWorld3D::use_gravity(BodyId id) const {
  const Body3D* b = impl_->bodies.get(id);
  return b && b->use_gravity;
}

float PhysicsWorld3D::mass(BodyId id) const {
  const Body3D* b = impl_->bodies.get(id);
  return b ? b->mass : 0.0f;
}

bool PhysicsWorld3D::add_force(BodyId id, Vec3 force) {
  Body3D* b = impl_->bodies.get(id);
  if (!b || b->motion != Motion::Dynamic || !finite(force)) return false;
  // Bullet accumulates central forces until the end of the next stepSimulation, then clears them.
  b->rb->applyCentralForce(to_bt(force));
  b->rb->activate(true);
  return true;
}

bool PhysicsWorld3D::set_collider_enabled(BodyId id, int collider_index, bool on) {
  Body3D* b = impl_->bodies.get(id);
  if (!b || collider_index < 0 || collider_index >= static_cast<int>(b->colliders.size())) return false;
  Collider3D& c = b->colliders[static_cast<std::size_t>(collider_index)];
  if (c.enabled == on) return true;
  c.enabled = on;
  ColliderKey key = collider_key(b->serial, collider_index);
  impl_->forget_pairs([key](const PairKey& k) { return k.involves(key); });
  Part& part = b->parts[c.part];
  impl_->rebuild_shape(*b, part);
  impl_->refresh(*b, part);
  return true;
}

bool PhysicsWorld3D::collider_enabled(BodyId id, int collider_index) const {
  const Body3D* b = impl_->bodies.get(id);
  if (!b || collider_index < 0 || collider_index >= static_cast<int>(b->colliders.size())) return false;
  return b->colliders[static_cast<std::size_t>(collider_index)].enabled;
}

bool PhysicsWorld3D::set_body_enabled(BodyId id, bool on) {
  Body3D* b = impl_->bodies.get(id);
  if (!b) return false;
  if (b->enabled == on) return true;
  b->enabled = on;
  if (on) {
    impl_->sync_trigger_object(*b);
    impl_->join_world(*b);
  } else {
    impl_->leave_world(*b);
    std::uint64_t serial = b->serial;
    impl_->forget_pairs([serial](const PairKey& k) { return k.involves_body(serial); });
  }
  return true;
}

bool PhysicsWorld3D::body_enabled(BodyId id) const {
  const Body3D* b = impl_->bodies.get(id);
  return b && b->enabled;
}

bool PhysicsWorld3D::layers_collide(int a, int b) const {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return true;
  return (impl_->collides[a] >> b) & 1u;
}

void PhysicsWorld3D::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) {
    debug_log("physics3d: collision layers " + std::to_string(a) + " and " + std::to_string(b) +
              ": outside 0-31; nothing changed");
    return;
  }
  if (layers_collide(a, b) == collide) return;
  const std::uint32_t bit_a = 1u << a, bit_b = 1u << b;
  if (collide) {
    impl_->collides[a] |= bit_b;
    impl_->collides[b] |= bit_a;
  } else {
    impl_->collides[a] &= ~bit_b;
    impl_->collides[b] &= ~bit_a;
  }
  // Every pair is made again under the new rule; pairs still touching are not reported again.
  impl_->bodies.for_each([&](Body3D& body) {
    for (int i = 0; i < body.part_count; ++i) impl_->refresh(body, body.parts[i]);
  });
}

namespace {

struct NearestRay final : btCollisionWorld::ClosestRayResultCallback {
  NearestRay(const btVector3& from, const btVector3& to, bool triggers)
      : ClosestRayResultCallback(from, to), hit_triggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Part* p = part_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return p && p->has_enabled && (hit_triggers || !p->trigger);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // Bullet only calls this for hits nearer than the best so far, so the last child wins.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }
  bool hit_triggers;
  int child = -1;
};

}  // namespace

std::optional<RayHit> PhysicsWorld3D::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                              bool hit_triggers) const {
  Vec3 dir = direction.normalized();
  if (!finite(origin) || !finite(dir) || dir == Vec3{} || !(max_distance > 0) || !finite(max_distance))
    return std::nullopt;
  btVector3 from = to_bt(origin), to = to_bt(origin + dir * max_distance);
  NearestRay ray(from, to, hit_triggers);
  impl_->world->rayTest(from, to, ray);
  if (!ray.hasHit()) return std::nullopt;
  const Part* p = part_of(ray.m_collisionObject);
  if (!p) return std::nullopt;
  int collider = p->collider_for(ray.child);
  RayHit hit;
  hit.user_id = p->body->user_id;
  hit.collider = std::max(collider, 0);
  hit.point = from_bt(ray.m_hitPointWorld);
  hit.normal = from_bt(ray.m_hitNormalWorld.normalized());
  hit.distance = ray.m_closestHitFraction * max_distance;
  return hit;
}

}  // namespace bb
