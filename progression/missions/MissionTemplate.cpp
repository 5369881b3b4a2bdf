/*
 * Turns a template into a concrete mission by choosing a target for each condition between two
 * bounds. generateNewMission builds the conditions in template order; each takes one draw, which
 * valueFor mixes with the difficulty and, if asked, rounds with roundToStep. The targets then fill
 * the title and description. Because draws are taken in template order, a repeatable source gives
 * the same targets only while that order stands.
 */
#include "progression/missions/MissionTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(MissionConditionTemplate) {
  r.field("key", &MissionConditionTemplate::key).transfer();
  r.field("condition", &MissionConditionTemplate::condition).transfer();
  r.field("minValue", &MissionConditionTemplate::minValue).transfer();
  r.field("maxValue", &MissionConditionTemplate::maxValue).transfer();
  r.field("roundToInt", &MissionConditionTemplate::roundToInt).transfer();
}
TW_TRANSFERRABLE(MissionConditionTemplate);

TW_REGISTER(MissionTemplate) {
  r.field("titleTemplate", &MissionTemplate::titleTemplate).transfer();
  r.field("descriptionTemplate", &MissionTemplate::descriptionTemplate).transfer();
  r.field("icon", &MissionTemplate::icon).transfer();
  r.field("conditionTemplates", &MissionTemplate::conditionTemplates).transfer();
  r.field("reward", &MissionTemplate::reward).transfer();
  r.field("skipPrice", &MissionTemplate::skipPrice).transfer();
  r.field("level", &MissionTemplate::level).transfer();
  r.field("scene", &MissionTemplate::scene).transfer();
}
TW_TRANSFERRABLE(MissionTemplate);

namespace {

// Targets are shown to the player, so a half goes to the even neighbour rather than by the
// caller's rounding mode.
double roundHalfToEven(double x) {
  double down = std::floor(x);
  double rest = x - down;
  if (rest > 0.5) return down + 1;
  if (rest < 0.5) return down;
  // Only an exact half gets here. 2.5 has the even floor 2 and gives 2; 3.5 has the odd floor 3
  // and gives 4; -2.5 has the floor -3 and gives -2.
  return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

// Larger targets move in coarser steps, so that they read as round numbers.
double stepFor(double n) {
  // Each limit lies one above a multiple of the step it starts, so results never fall as n grows:
  // 60 stays 60 with step 5, and 61 is cut to 60 with step 10. Negative numbers get step 1.
  if (n >= 6001) return 1000;
  if (n >= 3501) return 500;
  if (n >= 601) return 100;
  if (n >= 351) return 50;
  if (n >= 61) return 10;
  if (n >= 26) return 5;
  if (n >= 11) return 2;
  return 1;
}

// A target as the texts show it: the nearest whole number (one too large for a whole-number
// type as it is).
std::string wholeText(double v) {
  double n = roundHalfToEven(v);
  // Converting a double outside the range of int64_t is undefined, and 1e15 lies well inside that
  // range.
  return std::fabs(n) < 1e15 ? cat(int64_t(n)) : cat(n);
}

// A draw or difficulty outside [0, 1] (or none at all) would leave the template's range.
float unitInterval(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

float MissionConditionTemplate::roundToStep(float x) {
  // For example, 1234.5 rounds to 1234, takes step 100 and becomes 1200; 47.6 rounds to 48, takes
  // step 5 and becomes 45.
  double n = roundHalfToEven(x);
  double step = stepFor(n);
  return float(std::trunc(n / step) * step);
}

float MissionConditionTemplate::valueFor(float difficulty, float random) const {
  float d = unitInterval(difficulty), r = unitInterval(random);
  // Difficulty and draw weigh the same: from 100 to 500 with difficulty 0.5 and draw 0.8, the
  // share is 0.65 and x is 360, which rounding cuts to 350. Difficulty 0 reaches only the first
  // half of the range, difficulty 1 only the second. With minValue above maxValue, a higher
  // difficulty lowers the target, as a "<=" condition may want.
  float x = minValue + (0.5f * d + 0.5f * r) * (maxValue - minValue);
  // Catches bounds that are infinite or NaN, and finite ones so far apart that their difference
  // overflows a float.
  if (!std::isfinite(x)) {
    Log::error(cat("MissionConditionTemplate: ", key, " has no usable range (", minValue, " to ", maxValue,
                   "); its target is 0"));
    x = 0;
  }
  return roundToInt ? roundToStep(x) : x;
}

MissionCondition MissionConditionTemplate::generateNewCondition(float difficulty,
                                                                const std::function<float()>& uniformValue) const {
  float r = uniformValue ? uniformValue() : Random::global().value();
  MissionCondition made;
  made.key = key;
  made.condition = condition;
  made.value = valueFor(difficulty, r);
  return made;
}

std::shared_ptr<Mission> MissionTemplate::generateNewMission(const std::string& id, float difficulty,
                                                             const std::function<float()>& uniformValue) const {
  auto mission = std::make_shared<Mission>();
  mission->id = id;
  StringTemplate::Replaces replacements;
  for (const MissionConditionTemplate& t : conditionTemplates) {
    mission->conditions.push_back(t.generateNewCondition(difficulty, uniformValue));
    // Read back from the condition just made, since generating it again would take another draw.
    // The text is whole even when roundToInt is off: a target of 7.4 shows as 7.
    replacements[t.key] = wholeText(mission->conditions.back().value);
  }
  // Filled only after the loop, when every condition has put its target under its key.
  mission->title = StringTemplate::fill(titleTemplate, replacements);
  mission->description = StringTemplate::fill(descriptionTemplate, replacements);
  mission->icon = icon;
  mission->level = level;
  mission->scene = scene;
  mission->reward = CommodityValue(&reward);
  mission->skipPrice = CurrencyValue(&skipPrice);
  return mission;
}
