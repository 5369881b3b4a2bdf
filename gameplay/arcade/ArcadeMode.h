#pragma once
// The endless arcade mode's pieces around the score:
//  - ArcadeFlipScorer (in the arcade level): counts the pet's spins with a FlipCounter2D put
//    on each new pet and reports a score event at every flip while the pet plays; the run's
//    end ends the streak.
//  - ArcadeRunDisplays (in the arcade level): shows the score HUD during a run, writes the
//    score into the run's results ("arcadeScore", "arcadeLongestStreak") and, when the run is
//    left, hands the results to the views of the result panel and shows it; the records those
//    views keep go back into the results ("arcadeBest") for the run's report.
//  - ArcadeModeStarter (in the main scene, behind the menu's Arcade button): loads the arcade
//    level, starts a run in it, and after the run loads the level selected before back (a
//    load selects its level), so the menu's Play and the level order stay the campaign's.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "contracts/RunBehaviours.h"

class FlipCounter2D;

class ArcadeFlipScorer : public GameplayComponent {
  TW_CLASS(ArcadeFlipScorer, GameplayComponent)
public:
  std::string scoreEventId = "Flip";
  float flipResolutionAngle = 90;
  float flipEventAngle = 360;

  void gameplayStarted() override {}
  void charactersCreated(bool continued) override;
  void gameplayEnded() override;
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }

private:
  engine::Subscription _flips;
};

class ArcadeRunDisplays : public GameplayComponent {
  TW_CLASS(ArcadeRunDisplays, GameplayComponent)
public:
  // The score HUD, shown while a run of this level is played.
  engine::Ref<engine::GameObject> hudRoot;
  // The result panel, whose views get the run's results when the run is left.
  engine::Ref<engine::GameObject> resultPanel;
  // The record the report carries as "arcadeBest" (the level's record of this id).
  std::string recordId = "arcadeScore";
  // Raised at every run start of the level (the scene starts its endless chain again).
  engine::Event<> runStarted;

  static constexpr const char* SCORE_KEY = "arcadeScore";
  static constexpr const char* STREAK_KEY = "arcadeLongestStreak";
  static constexpr const char* BEST_KEY = "arcadeBest";

  void gameplayStarted() override;
  void gameplayEnded() override;
  void gameplayExit() override;
  void gameplayCancelled() override;
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }
  void onDestroy() override;

private:
  void writeScore();
};

class ArcadeModeStarter : public engine::Behaviour {
  TW_CLASS(ArcadeModeStarter, engine::Behaviour)
public:
  std::string levelId = "arcade";
  // Hidden when an arcade run starts (the last run's result panel).
  engine::Ref<engine::GameObject> hideOnStart;

  void update() override;
  // The menu button: a run of the arcade level.
  void startArcade();
  // Back to the level selected before the arcade run (loading a level selects it).
  void returnToSelectedLevel();
  bool waiting() const { return _waitFrames >= 0; }

private:
  void hookManager();
  void runEnded();

  int _waitFrames = -1;  // frames since the arcade level was loaded; -1: not waiting
  bool _ownRun = false;  // the current arcade level was loaded by this starter
  std::string _returnTo; // the level selected before the arcade level was loaded
  engine::Subscription _exit, _cancel;
  const void* _hooked = nullptr;
};
