/*
 * Runs physics tests on an engine built anew for each test and records the callbacks that bodies
 * receive. The fixture owns both engine and module, and the engine is handed only a raw pointer,
 * so the module must live as long as the engine steps. Each callback in the log ends in one of two
 * add overloads, which stamp the entry with the current step, store it and then call the hook.
 */
#include "PhysicsFixture.h"

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

namespace physicstest {

using namespace engine;

std::vector<std::string> ContactLog::folded() const {
  std::vector<std::string> out;
  for (auto& e : entries)
    if (out.empty() || out.back() != e.kind || e.kind.find("tay") == std::string::npos) out.push_back(e.kind);
  return out;
}

int ContactLog::count(const std::string& kind) const {
  int n = 0;
  for (auto& e : entries) n += e.kind == kind;
  return n;
}

void ContactLog::add(const std::string& kind, const Collision2D& c) {
  Entry e;
  e.kind = kind;
  e.other = c.collider;
  e.own = c.otherCollider;
  e.contacts = c.contacts;
  e.relativeVelocity = c.relativeVelocity;
  e.step = Physics2DModule::current()->stepCount();
  entries.push_back(e);
  // The hook gets a reference into the vector, good only until entries grows again.
  if (hook) hook(this, entries.back());
}

void ContactLog::add(const std::string& kind, Collider2D* other) {
  Entry e;
  e.kind = kind;
  e.other = Ref<Collider2D>(other);
  e.step = Physics2DModule::current()->stepCount();
  entries.push_back(e);
  if (hook) hook(this, entries.back());
}

TW_REGISTER(ContactLog) {}

void PhysicsTest::SetUp() {
  engine_ = std::make_unique<Engine>();
  SceneManager::createScene("Physics");
  physics = std::make_unique<Physics2DModule>();
  engine_->addModule(physics.get());
}

void PhysicsTest::TearDown() {
  physics.reset();
  engine_.reset();
}

void PhysicsTest::steps(int n) {
  int64_t target = physics->stepCount() + n;
  // Counts physics steps, not frames, as a frame need not run exactly one. The guard ends the loop
  // if physics stops advancing; it then returns short of the target without failing the test.
  for (int guard = 0; physics->stepCount() < target && guard < 100000; ++guard) engine_->step();
}

Rigidbody2D* PhysicsTest::boxBody(const std::string& name, Vector2 pos, Vector2 size, RigidbodyType2D type) {
  GameObject* g = GameObject::create(name);
  g->transform()->setPosition(pos);
  auto* rb = g->addComponent<Rigidbody2D>();
  rb->setBodyType(type);
  g->addComponent<BoxCollider2D>()->setSize(size);
  return rb;
}

Rigidbody2D* PhysicsTest::ballBody(const std::string& name, Vector2 pos, float radius, RigidbodyType2D type) {
  GameObject* g = GameObject::create(name);
  g->transform()->setPosition(pos);
  auto* rb = g->addComponent<Rigidbody2D>();
  rb->setBodyType(type);
  g->addComponent<CircleCollider2D>()->setRadius(radius);
  return rb;
}

BoxCollider2D* PhysicsTest::wall(const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::create(name);
  g->transform()->setPosition(pos);
  auto* c = g->addComponent<BoxCollider2D>();
  c->setSize(size);
  return c;
}

}  // namespace physicstest
