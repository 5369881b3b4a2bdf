/*
 * Sets up the engine, scene and 2D physics module that the fixtures share, and moves them forward.
 * SetUp has to run before the builders, which create their objects in that world. frames() counts
 * engine frames, while steps() runs frames until the module's own step counter has moved on by n.
 */
#include "physics/obstacles/ObstacleTestWorld.h"

#include "engine/physics/CircleCollider2D.h"
#include "physics/support/TestPet.h"

namespace obstacletest {

using namespace engine;

void ObstacleTestWorld::SetUp() {
  engine_ = std::make_unique<Engine>();
  SceneManager::createScene("Obstacles");
  physics = std::make_unique<Physics2DModule>();
  engine_->addModule(physics.get());
}

void ObstacleTestWorld::TearDown() {
  // The module goes while the engine that it was added to still exists.
  physics.reset();
  engine_.reset();
}

void ObstacleTestWorld::steps(int n) {
  int64_t target = physics->stepCount() + n;
  // A frame need not contain a physics step, so the step counter decides; guard ends the wait
  // after 100000 frames if no step comes.
  for (int guard = 0; physics->stepCount() < target && guard < 100000; ++guard) engine_->step();
}

void ObstacleTestWorld::frames(int n) {
  for (int k = 0; k < n; ++k) engine_->step();
}

Rigidbody2D* ObstacleTestWorld::boxBody(const std::string& name, Vector2 pos, Vector2 size, RigidbodyType2D type,
                                        GameObject* parent) {
  GameObject* g = GameObject::create(name, parent);
  g->transform()->setPosition(Vector3(pos.x, pos.y, 0));
  auto* rb = g->addComponent<Rigidbody2D>();
  rb->setBodyType(type);
  g->addComponent<BoxCollider2D>()->setSize(size);
  return rb;
}

GameManagerBase* ObstacleTestWorld::startRun() {
  auto* game = GameObject::create("Game")->addComponent<GameManagerBase>();
  game->inGame = true;
  return game;
}

CharacterMain* ObstacleTestWorld::makePet(Vector2 position, float gravityScale) {
  return physicstest::makeTestPet(position, gravityScale);
}

}  // namespace obstacletest
