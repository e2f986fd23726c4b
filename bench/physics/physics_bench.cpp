// One physics step of 200 moving boxes on a floor, through the component layer (an Engine with a
// PhysicsSystem, objects with Rigidbody, BoxCollider and a behaviour that steers the box each
// step) next to bare Bullet (a btDiscreteDynamicsWorld with the same bodies, steered by a loop)
// in the same run. Each box is pushed round a small circle, so every step has 200 sliding
// contacts with the floor and no box ever rests or meets another.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/components.h"

namespace {

using namespace bb;

constexpr int kBoxes = 200;
constexpr int kRow = 20;           // boxes per row
constexpr float kSpacing = 6.0f;   // circles of 2 m radius never meet
constexpr float kSpeed = 2.0f;     // m/s along the circle
constexpr float kTurn = 1.0f;      // rad/s
constexpr float kDt = Time::kFixedStep;
constexpr int kSettle = 50;        // steps before timing, so every box sits on the floor

Vec3 start_of(int i) {
  return {static_cast<float>(i % kRow) * kSpacing, 0.5f, static_cast<float>(i / kRow) * kSpacing};
}

// The direction of travel after `step` steps.
void heading(long step, float& x, float& z) {
  float a = kTurn * kDt * static_cast<float>(step);
  x = std::cos(a) * kSpeed;
  z = std::sin(a) * kSpeed;
}

class Steer : public BehaviourOf<Steer> {
 public:
  void on_create() override { body_ = object().get<Rigidbody>(); }
  void on_step() override {
    float x, z;
    heading(steps_++, x, z);
    body_->set_velocity({x, body_->velocity().y, z});
  }

 private:
  Rigidbody* body_ = nullptr;
  long steps_ = 0;
};

void BM_Step200Boxes_Components(benchmark::State& state) {
  Engine engine;
  engine.add_system(std::make_unique<PhysicsSystem>());
  engine.register_scene("boxes", [](Scene& s) {
    Object* floor = s.create("Floor");
    floor->set_position({50, -0.5f, 50});
    floor->add<BoxCollider>(Vec3{200, 1, 200});
    for (int i = 0; i < kBoxes; ++i) {
      Object* box = s.create("Box");
      box->set_position(start_of(i));
      box->add<Rigidbody>();
      box->add<BoxCollider>();
      box->add<Steer>();
    }
  });
  engine.load_scene("boxes");
  for (int i = 0; i < kSettle; ++i) engine.step_frame(kDt);
  for (auto _ : state) engine.step_frame(kDt);
  // Both runs report where the boxes are, to show they simulate the same thing.
  double height = 0;
  for (Object* o : engine.scene().objects())
    if (o->name() == "Box") height += o->position().y;
  state.counters["mean_height"] = height / kBoxes;
}
BENCHMARK(BM_Step200Boxes_Components)->Unit(benchmark::kMicrosecond);

void BM_Step200Boxes_BareBullet(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));

  btBoxShape floor_shape(btVector3(100, 0.5f, 100));
  btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floor_shape));
  floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(50, -0.5f, 50)));
  world.addRigidBody(&floor);

  btBoxShape box_shape(btVector3(0.5f, 0.5f, 0.5f));
  btVector3 inertia;
  box_shape.calculateLocalInertia(1, inertia);
  std::vector<std::unique_ptr<btRigidBody>> boxes;
  for (int i = 0; i < kBoxes; ++i) {
    auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &box_shape, inertia));
    Vec3 p = start_of(i);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    b->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(b.get());
    boxes.push_back(std::move(b));
  }
  long step = 0;
  auto one_step = [&] {
    float x, z;
    heading(step++, x, z);
    for (auto& b : boxes) b->setLinearVelocity(btVector3(x, b->getLinearVelocity().y(), z));
    world.stepSimulation(kDt, 0, kDt);
  };
  for (int i = 0; i < kSettle; ++i) one_step();
  for (auto _ : state) one_step();
  double height = 0;
  for (auto& b : boxes) height += b->getWorldTransform().getOrigin().y();
  state.counters["mean_height"] = height / kBoxes;
  for (auto& b : boxes) world.removeRigidBody(b.get());
  world.removeRigidBody(&floor);
}
BENCHMARK(BM_Step200Boxes_BareBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
