#pragma once
// The level details of an ordinary level scene: the level's coin and star goals, and the
// reset of its obstacles and goal rope at every run start.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "gameplay/levels/SingletonLevelDetailsBase.h"

class Obstacle;
class LevelGoalLine;

class LevelDetails : public SingletonLevelDetailsBase<LevelDetails> {
  TW_CLASS(LevelDetails, LevelDetailsBase)
public:
  int coinPickupLimit = -1;                       // above 0: the run succeeds at this many coins
  int starPickupLimit = -1;                       // above 0: the run succeeds at this many stars
  engine::Ref<engine::GameObject> obstaclesRoot;  // parent of the level's obstacles
  std::vector<engine::Ref<Obstacle>> obstacles;   // every obstacle below the root, gathered at creation
  engine::Ref<LevelGoalLine> goalLine;            // the level's goal line, found at creation

  void initLevel() override;
  void resetLevel() override;
  void resetLevelToPreviousContinuePoint() override {}

  // The goal line's transform; without a goal line a warning and the own transform.
  engine::Transform* getGoalLineTransform();
};
