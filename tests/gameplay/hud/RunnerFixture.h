#pragma once
// A level for the runner: an engine with 2D physics on a virtual clock, a game manager that
// needs no run price, the character manager with a factory of small physics pets, their
// container at the origin, a goal trigger 10 units up, the HUD with its completion bar, the
// runner and a participant that writes down the characters-created broadcasts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2DModule.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/core/GameplayComponents.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "gameplay/startup/GameHud.h"
#include "physics/character/CharacterFactory.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterManager.h"

namespace runnertest {

constexpr int kCharacterLayer = 8;
constexpr int kGhostLayer = 9;  // the pet does not collide with it

// Makes a circle pet of radius 0.5 on the "Character" layer.
class TestPetFactory : public CharacterFactory {
  TW_CLASS(TestPetFactory, CharacterFactory)
public:
  CharacterBase* createCharacter(engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent) override;
  // Pets made so far.
  int made = 0;
};

// Writes down each charactersCreated broadcast ("created" or "created+" after a continue).
class CreatedWatcher : public GameplayComponent {
  TW_CLASS(CreatedWatcher, GameplayComponent)
public:
  void gameplayStarted() override {}
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  bool isReadyToExit() override { return false; }
  void charactersCreated(bool continued) override { seen.push_back(continued ? "created+" : "created"); }
  std::vector<std::string> seen;
};

class RunnerTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void frames(int n);
  // Starts a run through the game manager and checks that it started.
  void startRun();
  // A static box collider on the layer.
  engine::GameObject* box(const std::string& name, engine::Vector2 center, engine::Vector2 size, int layer = 0);
  CharacterMain* pet() const { return runner->player.get(); }

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Physics2DModule> physics;
  GameManagerBase* game = nullptr;
  GameplayComponents* registry = nullptr;
  CharacterManager* manager = nullptr;
  TestPetFactory* factory = nullptr;
  GameHud* hud = nullptr;
  GameHudLevelCompletionDisplay* bar = nullptr;
  CustomGameplayRunner* runner = nullptr;
  CreatedWatcher* watcher = nullptr;
  engine::GameObject* goal = nullptr;
};

}  // namespace runnertest
