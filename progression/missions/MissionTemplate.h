#pragma once
// Templates from which missions with random target values are generated. Plain transferable
// objects (a list of them is read from a resource into new objects, or set in the scene on
// their owner); JSON form
//   {"titleTemplate", "descriptionTemplate", "icon", "conditionTemplates":
//    [{"key", "condition", "minValue", "maxValue", "roundToInt"}], "reward", "skipPrice",
//    "level", "scene"}.
// The placeholders of the title and description are the condition keys ("${height}"); the
// condition templates of one mission template have distinct keys.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/CommodityValue.h"
#include "engine/reflect/Class.h"
#include "progression/missions/Mission.h"

class MissionConditionTemplate {
  TW_CLASS(MissionConditionTemplate, void)
public:
  virtual ~MissionConditionTemplate() = default;

  std::string key;
  // The operator the generated condition takes.
  std::string condition;
  float minValue = 0;
  float maxValue = 0;
  // Round the value and cut it down to a step that grows with it.
  bool roundToInt = true;

  // A condition whose target lies at minValue + (0.5 d + 0.5 r)(maxValue - minValue), r a
  // uniform draw from the engine's shared generator (or `uniformValue` when given).
  MissionCondition generateNewCondition(float difficulty, const std::function<float()>& uniformValue = {}) const;
  // The value for difficulty d and draw r, rounded and cut when roundToInt is set.
  float valueFor(float difficulty, float random) const;
  // x rounded half to even, then cut down to a multiple of its step (1000 from 6001 down to
  // none below 11).
  static float roundToStep(float x);
};

class MissionTemplate {
  TW_CLASS(MissionTemplate, void)
public:
  virtual ~MissionTemplate() = default;

  std::string titleTemplate;
  std::string descriptionTemplate;
  std::string icon;
  std::vector<MissionConditionTemplate> conditionTemplates;
  CommodityValue reward;
  CurrencyValue skipPrice;
  int level = -1;
  std::string scene;

  // A new mission with that id: one condition per template (in order, drawn with the
  // difficulty), the texts filled with each condition's rounded target under its key, and
  // copies of the icon, level, scene, reward and skip price. No state store is set.
  std::shared_ptr<Mission> generateNewMission(const std::string& id, float difficulty,
                                              const std::function<float()>& uniformValue = {}) const;
};
