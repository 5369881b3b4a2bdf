/*
 * Runs each effect at once, or appends it to the list of the innermost live Scope when there is
 * one.
 */
#include "engine/core/BuiltAhead.h"

namespace engine {

namespace {
BuiltAhead::Effects* keeping = nullptr;
}  // namespace

void BuiltAhead::whenLoaded(std::function<void()> effect) {
  if (keeping) keeping->push_back(std::move(effect));
  else effect();
}

BuiltAhead::Scope::Scope(Effects& kept) : _previous(keeping) { keeping = &kept; }
BuiltAhead::Scope::~Scope() { keeping = _previous; }

void BuiltAhead::run(Effects& kept) {
  // Taken out first, so an effect may add to kept while the loop runs.
  Effects now = std::move(kept);
  kept.clear();
  for (auto& effect : now) effect();
}

}  // namespace engine
