#pragma once
// An endless level built from block templates placed one after another along the direction
// from startingPosition to firstStubPosition. Each new block is picked at random among the
// templates whose difficulty window holds the current difficulty (and whose position filter
// takes the block's number), placed a growing distance beyond the previous one and, with
// autoProcedure, prepared for the difficulty, which then rises. Only concurrentBlockAmount
// blocks live at a time: creating one more removes the oldest. The generator creates the first
// blocks itself; the scene asks for the others (a trigger in each block) and prepares a block's
// pick-ups and bodies from the blockCreated event. A scene field that leaves no chain to build
// is refused with a log line naming the level and the field, and no block is made.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

class PickUps;

// A part of a block that shows by chance and from a minimum difficulty, optionally at a random
// spot between two markers.
class ProceduralLevelComponent : public engine::Behaviour {
  TW_CLASS(ProceduralLevelComponent, engine::Behaviour)
public:
  float difficulty = 0;
  float randomAppearance = 1;
  engine::Ref<engine::Transform> randomPositionStart;
  engine::Ref<engine::Transform> randomPositionEnd;

  virtual void procedure(float difficulty);
  // The same with the chance's random number given (r in [0, 1]) and the spot's fraction.
  void procedureWith(float difficulty, float r, float fraction);
};

// Shown, it shows exactly one of its children, chosen at random.
class ProceduralLevelComponentMulti : public ProceduralLevelComponent {
  TW_CLASS(ProceduralLevelComponentMulti, ProceduralLevelComponent)
public:
  void procedure(float difficulty) override;
};

// The root of a block template.
class ProceduralLevelBlock : public engine::Behaviour {
  TW_CLASS(ProceduralLevelBlock, engine::Behaviour)
public:
  engine::Ref<PickUps> pickups;
  engine::Ref<engine::Transform> startingPosition;  // kept for the scene
  float minimumDifficulty = 0;
  // Below 0: no maximum.
  float maximumDifficulty = 1;
  // With an amount of 2 or more the template serves only block numbers n with n % amount == index.
  int selectOnlyWithIndex = 0;
  int selectOnlyWithIndexAmount = 0;
  float currentDifficulty = 0;
  std::vector<engine::Ref<ProceduralLevelComponent>> components;

  void awake() override;
  virtual void procedure(float difficulty);
  float _normalizedDifficulty() const;
  bool fitsToDifficulty(float d) const;
  bool fitsToIndex(int n) const;
  // For the scene's listeners of the generator's events.
  void initPickups(int amount);
  void removePickups();
  void recordPhysics();
  void resetPhysics();
};

// A block of the scene that keeps a fixed offset from the newest (or the oldest) block.
class ProceduralLevelBlockStaticDistance : public ProceduralLevelBlock {
  TW_CLASS(ProceduralLevelBlockStaticDistance, ProceduralLevelBlock)
public:
  engine::Vector3 distance;
  bool attachToOldest = false;

  void recordDistance(const engine::Vector3& from, const engine::Vector3& oldest);
  void adjustDistance(const engine::Vector3& from, const engine::Vector3& oldest);
};

class ProceduralLevelGenerator : public engine::Behaviour {
  TW_CLASS(ProceduralLevelGenerator, engine::Behaviour)
public:
  using BlockEvent = engine::Event<ProceduralLevelBlock*>;

  int concurrentBlockAmount = 2;
  int precreatedBlockAmount = 0;
  std::vector<engine::Ref<ProceduralLevelBlock>> stubs;
  std::vector<engine::Ref<ProceduralLevelBlock>> staticDistanceBlocks;
  engine::Ref<engine::Transform> blockParent;
  engine::Ref<engine::Transform> startingPosition;
  engine::Ref<engine::Transform> firstStubPosition;
  engine::Ref<engine::GameObject> hideAfterSecondGenerate;
  engine::Ref<PickUps> pickups;
  float startDifficulty = 0;
  float distanceIncrease = 0.25f;
  float firstDistanceIncrease = 0.25f;
  float maxXDistance = -1;
  float maxYDistance = -1;
  bool autoProcedure = false;
  float autoProcedureDifficultyIncrease = 0.1f;
  engine::Vector3 blockVectorDistance;
  std::vector<engine::Ref<ProceduralLevelBlock>> blocks;
  float currentDistance = 1;
  float currentDifficulty = 0;
  int blocksCreated = 0;
  engine::Vector3 lastBlockPosition;
  int lastBlockIndex = -1;
  engine::Ref<ProceduralLevelBlock> lastStub;
  BlockEvent blockCreated;
  BlockEvent blockDeleted;

  int _blocksCreated() const { return blocksCreated; }

  void awake() override;
  void reset();
  ProceduralLevelBlock* generateNextBlock();
  ProceduralLevelBlock* regenerateLastBlock();
  // The scenes' forms (a control or a trigger asks for the next block).
  void generateNext() { generateNextBlock(); }
  void recordStaticDistanceBlocks();
  void adjustStaticDistanceBlocks(const engine::Vector3& to, const engine::Vector3& oldest);

  // The templates that fit the current difficulty and the next block number, in order.
  std::vector<ProceduralLevelBlock*> candidates() const;
  // The first scene field that leaves no chain to build, as "field value (why)"; empty when
  // every field can be used.
  std::string badField() const;

private:
  engine::Vector3 startPosition() const;
  ProceduralLevelBlock* copyOf(ProceduralLevelBlock* stub, const engine::Vector3& position);
  static void destroyBlock(ProceduralLevelBlock* block);
  // Whether a bad field refuses block creation; logs each refusal once.
  bool refused();

  std::string _refusedField;  // the refusal last logged
};

// The scene's listener of blockCreated: turns on some of the new block's pick-ups (in the
// generator's set) and records its bodies, so that a block is ready before the pet meets it.
class ProceduralLevelBlockPreparer : public engine::Behaviour {
  TW_CLASS(ProceduralLevelBlockPreparer, engine::Behaviour)
public:
  // Pick-ups turned on per block; below 0: all of them.
  int pickupAmount = -1;
  bool recordPhysics = true;

  void prepareBlock(ProceduralLevelBlock* block);
};

// Scene data for a desktop build's longer view; it does nothing when it starts.
class ProceduralLevelGeneratorDesktopModifier : public engine::Behaviour {
  TW_CLASS(ProceduralLevelGeneratorDesktopModifier, engine::Behaviour)
public:
  engine::Ref<ProceduralLevelGenerator> levelGenerator;
  int concurrentBlockAmountChange = 0;
};
