#pragma once
// An engine on a virtual clock with a Physics2DModule, a scene, and helpers that build bodies
// in code and run a given number of physics steps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/physics/Rigidbody2D.h"

namespace physicstest {

// Writes down every contact and trigger callback it gets.
class ContactLog : public engine::Behaviour {
  TW_CLASS(ContactLog, engine::Behaviour)
public:
  struct Entry {
    std::string kind;                     // "enter", "stay", "exit", "triggerEnter", ...
    engine::Ref<engine::Collider2D> other;  // the collider touched
    engine::Ref<engine::Collider2D> own;    // own collider (collisions only)
    std::vector<engine::ContactPoint2D> contacts;
    engine::Vector2 relativeVelocity;
    int64_t step = 0;                     // physics step it arrived after
  };
  std::vector<Entry> entries;
  // Runs inside the callback, after the entry is written.
  std::function<void(ContactLog*, const Entry&)> hook;

  void onCollisionEnter2D(const engine::Collision2D& c) override { add("enter", c); }
  void onCollisionStay2D(const engine::Collision2D& c) override { add("stay", c); }
  void onCollisionExit2D(const engine::Collision2D& c) override { add("exit", c); }
  void onTriggerEnter2D(engine::Collider2D* other) override { add("triggerEnter", other); }
  void onTriggerStay2D(engine::Collider2D* other) override { add("triggerStay", other); }
  void onTriggerExit2D(engine::Collider2D* other) override { add("triggerExit", other); }

  // The kinds in order, with runs of "stay" (or "triggerStay") folded into one.
  std::vector<std::string> folded() const;
  int count(const std::string& kind) const;

private:
  void add(const std::string& kind, const engine::Collision2D& c);
  void add(const std::string& kind, engine::Collider2D* other);
};

class PhysicsTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Runs frames until n more physics steps have run.
  void steps(int n);
  int64_t stepCount() const { return physics->stepCount(); }

  // A body with a box or circle collider at a world position.
  engine::Rigidbody2D* boxBody(const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                               engine::RigidbodyType2D type = engine::RigidbodyType2D::Dynamic);
  engine::Rigidbody2D* ballBody(const std::string& name, engine::Vector2 pos, float radius,
                                engine::RigidbodyType2D type = engine::RigidbodyType2D::Dynamic);
  // Static box geometry (no body).
  engine::BoxCollider2D* wall(const std::string& name, engine::Vector2 pos, engine::Vector2 size);

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Physics2DModule> physics;
};

}  // namespace physicstest
