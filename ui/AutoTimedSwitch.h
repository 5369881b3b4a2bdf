#pragma once
// Shows its children one at a time in turn, every switchTime seconds of game time, skipping
// the excluded ones.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class AutoTimedSwitch : public engine::Behaviour {
  TW_CLASS(AutoTimedSwitch, engine::Behaviour)
public:
  float switchTime = 1;   // seconds between switches
  bool autoStart = true;  // start switching at every enable
  int startIndex = 0;     // the child shown first (also when excluded)
  std::vector<engine::Ref<engine::GameObject>> excludeList;  // children never chosen next
  int currentIndex = 0;   // the child the next switch shows

  void startSwitches();
  void stopSwitches();
  // Shows the child at currentIndex and picks the next one.
  void switchNow();
  // Stops and shows only the given object.
  void stopSwitchTo(engine::GameObject* object);
  void nextIndex();
  void clearExcludeList();
  void addExclude(engine::GameObject* object);

  void onEnable() override;
  void onDisable() override;

private:
  bool excluded(const engine::GameObject* child) const;
};
