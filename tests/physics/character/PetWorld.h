#pragma once
// A small world for the pet's tests: an engine on a virtual clock with physics and input, a
// camera over the 540 x 960 headless screen (10 units high, x from -2.8125 to 2.8125), a game
// manager with a run going on, and builders for the pet and the things it touches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/render/Camera.h"
#include "gameplay/core/GameManagerBase.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharactersContainer.h"

namespace pettest {

// Pet state after one physics step.
struct Sample {
  engine::Vector2 position;
  engine::Vector2 velocity;
};

class PetWorld : public ::testing::Test {
public:
  void SetUp() override;
  void TearDown() override;

  // A circle pet of radius 0.5 and mass 1 at `position`: centre marker at the body's origin,
  // head marker 0.4 above it, side-hit half width 0.2.
  CharacterMain* makePet(engine::Vector2 position);
  // A static box with the component T (a Platform or one of its kinds) on it.
  template <class T>
  T* makeBox(const std::string& name, engine::Vector2 position, engine::Vector2 size);
  // A trigger box with the component T on it.
  template <class T>
  T* makeTrigger(const std::string& name, engine::Vector2 position, engine::Vector2 size);

  // Runs frames until n more physics steps ran.
  void steps(int n);
  // Runs n frames.
  void frames(int n);
  // Runs n physics steps and writes down the pet after each.
  std::vector<Sample> record(CharacterMain* pet, int n);
  // Screen pixel x of a world x, and back.
  float screenX(float worldX) const;
  float worldX(float screenX) const;
  // Whether the HUD shows the display ("OutOfScreenInfo", "HighDropInfo").
  bool hudShows(const std::string& display) const;

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Physics2DModule> physics;
  std::unique_ptr<engine::InputModule> input;
  engine::Camera* camera = nullptr;
  GameManagerBase* game = nullptr;
  CharactersContainer* container = nullptr;
  engine::GameObject* hud = nullptr;
  // State changes announced by the container, in order.
  std::vector<CharacterBase::State> announced;

private:
  engine::GameObject* box(const std::string& name, engine::Vector2 position, engine::Vector2 size, bool trigger);
};

template <class T>
T* PetWorld::makeBox(const std::string& name, engine::Vector2 position, engine::Vector2 size) {
  return box(name, position, size, false)->addComponent<T>();
}

template <class T>
T* PetWorld::makeTrigger(const std::string& name, engine::Vector2 position, engine::Vector2 size) {
  return box(name, position, size, true)->addComponent<T>();
}

}  // namespace pettest
