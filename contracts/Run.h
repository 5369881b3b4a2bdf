#pragma once
// The run going on, as the layers below the gameplay see it: its state and results, and what
// they may ask of it.
#include <string_view>

class Commodity;
class JSONParamizer;

namespace contracts {

class Run {
public:
  virtual ~Run() = default;
  // Whether a run is going on (contacts and controls act only then).
  virtual bool inGame() const = 0;
  // The run's results record; null without a game manager.
  virtual const JSONParamizer* gameplayResults() const = 0;
  // Whether the current run's results hold a failure ("gameplay_fail").
  virtual bool runFailed() const = 0;
  // Asks the game manager to start a new run at once when this one ends (a black hole).
  virtual void requestAutoContinue() = 0;
  // Asks the runner to shield the pet at the next run start.
  virtual void shieldOnNextGameplayStart() = 0;
  // Shows a HUD display by object name.
  virtual void showHudDisplay(std::string_view name) = 0;
  // Slows the game down to the speed for that many seconds of slowed game time; nothing while
  // already slowed down or without a time manager.
  virtual void slowDown(float /*timeSpeed*/, float /*seconds*/) {}
  // The currency a run is paid and rewarded in: the soft one (coins) or the hard one; null
  // without a game manager.
  virtual Commodity* primaryCurrency(bool hard) const = 0;
};

}  // namespace contracts
