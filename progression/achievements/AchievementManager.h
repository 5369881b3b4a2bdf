#pragma once
// The achievements: definitions set in the scene, evaluated whenever something could complete
// one (an inventory addition, a powerup, the end of a run). Completion is only evaluated and,
// in debug, logged: nothing is reported to a game service, rewarded or stored.
#include <string>
#include <vector>

#include "economy/inventory/Inventory.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"
#include "framework/data/GameplayStatLimitter.h"
#include "ui/MessageBoxView.h"

class AchievementManager : public SingletonBehaviour<AchievementManager> {
  TW_CLASS(AchievementManager, engine::Behaviour)
public:
  static constexpr const char* ASK_TO_CONNECT_KEY = "ASK_TO_CONNECT";
  static constexpr const char* GOOGLE_PLAY_CONNECT_KEY = "GOOGLE_PLAY_CONNECT";

  // One achievement definition.
  class Achievement {
    TW_CLASS(Achievement, void)
  public:
    enum class AchivementType { ITEM = 0, GAMEPLAY_AMOUNT = 1, PLAYTIME = 2, POWERUP_ACTIVATION = 3 };
    virtual ~Achievement() = default;
    std::string googlePlayId;                          // id at the game service (debug log only)
    AchivementType achivementType = AchivementType::ITEM;  // what completes it ("type")
    int gameplayAmount = 0;                            // GAMEPLAY_AMOUNT: runs needed
    float playtime = 0;                                // PLAYTIME: use seconds needed
    std::string powerupId;                             // POWERUP_ACTIVATION: the powerup
    std::string itemId;                                // ITEM: the item
    engine::Ref<Inventory> itemInventory;              // ITEM: where it must be held
    bool debug = false;                                // log its completion
    bool complete = false;                             // completed for good (nothing sets it)

    bool checkCompletion() const;
    bool isComplete() const { return complete; }
  };

  std::vector<Achievement> achievements;  // the definitions, in evaluation order
  MessageBoxView askToConnectInfo;        // the one-time connect question
  MessageBoxView notConnectedInfo;        // shown instead of the platform's list
  GameplayStatLimitter askToConnectLimit; // paces the connect question
  bool debug = false;                     // log completions
  bool loaded = false;                    // run state, cleared by init
  bool userStartedInit = false;           // run state, set by init
  bool initializing = false;              // nothing sets it
  bool started = false;                   // nothing sets it: never connected

  // Evaluates every definition; the number completed now.
  int checkForCompletion();
  // The one-time connect question.
  void askToConnect();
  // Always the not-connected message.
  void showAchievementsNativeUI();
  void init(bool userStarted);
  // Does nothing (the full reset calls it).
  void resetAllAchivements() {}
};
