/*
 * Keeps a run's values in a JSON object that is emptied for reuse and can be copied.
 */
#include "gameplay/core/GameplayResults.h"

GameplayResults::GameplayResults() : JSONParamizer(engine::JSONNode::object()) {}

void GameplayResults::startNewGameplay() { removeAllValues(); }

void GameplayResults::setFloatOrRemove(std::string_view key, float value, bool set) {
  if (set) setFloat(key, value);
  else removeValue(key);
}

std::shared_ptr<GameplayResults> GameplayResults::clone() const {
  auto copy = std::make_shared<GameplayResults>();
  // The deep copy keeps later changes to this record out of the clone; without json the clone
  // stays an empty object.
  if (json) copy->json = json.deepCopy();
  return copy;
}
