#pragma once
// A main scene for run tests: an engine on a virtual clock, stored preferences emptied, energy
// and coins with amounts, the run price ladder, the continue dialog with its price ladder and
// countdown, banners, a message box, analytics recorded, the registry and the manager.
// Participants record every protocol call into one journal; analytics events go into the same
// journal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/Commodity.h"
#include "economy/Currency.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/AnalyticsService.h"
#include "framework/data/PrefsBundle.h"
#include "framework/time/Timers.h"
#include "gameplay/continue/ContinueDialog.h"
#include "gameplay/core/GameManagerBase.h"
#include "framework/core/SingletonGameplayComponent.h"
#include "gameplay/core/GameplayComponents.h"
#include "gameplay/stats/GameplayStats.h"
#include "progression/energy/Energy.h"
#include "progression/energy/GameplayPrices.h"
#include "services/Analytics.h"
#include "ui/InGameNotificator.h"
#include "ui/MessageBox.h"

namespace runtest {

// Every protocol call of every participant ("name:step") and every analytics event ("#event").
std::vector<std::string>& journal();

// A participant that records its calls; its answers are set by the test.
class Participant : public GameplayComponent {
  TW_CLASS(Participant, GameplayComponent)
public:
  void gameplayStarted() override { note("started"); }
  void gameplayEnded() override { note("ended"); }
  void gameplayExit() override {
    note("exit");
    if (onExit) onExit();
  }
  void gameplayCancelled() override { note("cancelled"); }
  void gameplayPrepareToContinue() override { note("prepare"); }
  void charactersCreated(bool continued) override { note(continued ? "created+" : "created"); }
  void gameplayContinued() override { note("continued"); }
  bool isReadyToExit() override { return ready; }
  bool canContinue() override { return allowContinue; }

  bool ready = false;          // answer of isReadyToExit
  bool allowContinue = true;   // answer of canContinue
  std::function<void()> onExit;

private:
  void note(const std::string& step) { journal().push_back(gameObject()->name() + ":" + step); }
};

class RecordingAnalytics : public engine::AnalyticsService {
public:
  void sendEvent(std::string_view name, const engine::AnalyticsParams& params) override;
  void setEnabled(bool) override {}
  bool enabled() const override { return true; }
  std::vector<engine::AnalyticsParams> params;  // of each event, in order
};

class RunTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void frames(int n);
  // Runs frames until the predicate holds (at most n); whether it held.
  bool framesUntil(const std::function<bool()>& done, int n = 2000);
  // A participant on its own object; collect() afterwards.
  Participant* addParticipant(const std::string& name);
  void collect() { registry->searchComponents(); }
  // Journal entries of one participant, in order.
  std::vector<std::string> stepsOf(const std::string& name) const;
  // Whether the journal holds the entry.
  bool logged(const std::string& entry) const;
  // Starts a run whose single participant is ready to exit at once, and runs to its end.
  void endRun(Participant* p);

  std::unique_ptr<engine::Engine> engine_;
  RecordingAnalytics analytics;
  PrefsBundle* bundle = nullptr;
  Energy* energy = nullptr;
  Currency* coins = nullptr;
  GameplayPrices* prices = nullptr;
  Timers* timers = nullptr;
  InGameNotificator* banners = nullptr;
  MessageBox* box = nullptr;  // closed until a view opens
  ContinueDialog* dialog = nullptr;
  GameplayComponents* registry = nullptr;
  GameplayStats* stats = nullptr;
  GameManagerBase* manager = nullptr;
  std::vector<std::string> notEnough;  // energy or coins, each time a message of theirs opened
};

}  // namespace runtest
