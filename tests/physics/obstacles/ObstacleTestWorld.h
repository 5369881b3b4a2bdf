#pragma once
// An engine on a virtual clock with a 2D physics module and a scene, plus helpers that make
// bodies in code, for the obstacle, body-state and rope tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/core/GameManagerBase.h"
#include "physics/character/CharacterMain.h"

namespace obstacletest {

class ObstacleTestWorld : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Runs frames until n more physics steps have run.
  void steps(int n);
  void frames(int n);

  // A body with a box collider at a world position, under an optional parent.
  engine::Rigidbody2D* boxBody(const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                               engine::RigidbodyType2D type = engine::RigidbodyType2D::Dynamic,
                               engine::GameObject* parent = nullptr);

  // A game manager with a run going on.
  GameManagerBase* startRun();
  // A pet with a circle body of radius 0.5 at the position: centre marker at the body's origin,
  // head marker 0.4 above it, side-hit half width 0.2; gravity off unless asked.
  CharacterMain* makePet(engine::Vector2 position, float gravityScale = 0.0f);
  // A static box with the component T on it (trigger when asked).
  template <class T>
  T* makeBox(const std::string& name, engine::Vector2 position, engine::Vector2 size, bool trigger = false);

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Physics2DModule> physics;
};

template <class T>
T* ObstacleTestWorld::makeBox(const std::string& name, engine::Vector2 position, engine::Vector2 size, bool trigger) {
  engine::GameObject* o = engine::GameObject::create(name);
  o->transform()->setPosition(engine::Vector3(position.x, position.y, 0));
  auto* c = o->addComponent<engine::BoxCollider2D>();
  c->setSize(size);
  c->setIsTrigger(trigger);
  return o->addComponent<T>();
}

}  // namespace obstacletest
