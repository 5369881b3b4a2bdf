/*
 * Collects the run's participants into one list, orders them by class and passes each step of a
 * run to those that are alive and enabled. The list is built at creation or on request, and a
 * component that appears later takes no part until the next collection. Class orders sit in one
 * table shared by the program and are read only while a collection is sorted. The sends share one
 * walk; the two polls have their own loops because they stop at the first refusal.
 */
#include "gameplay/core/GameplayComponents.h"

#include <algorithm>
#include <map>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(GameplayComponents) {
  r.field("searchFrom", &GameplayComponents::searchFrom);
  r.field("components", &GameplayComponents::components).notScene();
  r.field("searchOnAwake", &GameplayComponents::searchOnAwake);
  r.field("debug", &GameplayComponents::debug);
  r.method("searchComponents", &GameplayComponents::searchComponents);
}

namespace {
// A function-local static is built on first use, so an order can be registered during static
// initialisation, whatever the order in which source files are initialised.
std::map<const engine::TypeInfo*, int>& exitOrders() {
  static std::map<const engine::TypeInfo*, int> orders;
  return orders;
}
}  // namespace

// A second call for the same type replaces the first. A list that is already collected keeps its
// order until searchComponents runs again.
void GameplayComponents::setExitOrder(const engine::TypeInfo& type, int order) { exitOrders()[&type] = order; }

int GameplayComponents::exitOrder(const engine::TypeInfo& type) {
  // A subclass inherits its base's place unless it has one of its own.
  for (const engine::TypeInfo* t = &type; t; t = t->base()) {
    // The nearest registered type wins, even with order 0: with -100 on a base and 0 on its
    // subclass, the subclass gets 0.
    auto it = exitOrders().find(t);
    if (it != exitOrders().end()) return it->second;
  }
  return 0;
}

void GameplayComponents::awake() {
  if (searchOnAwake) searchComponents();
}

void GameplayComponents::searchComponents() {
  // Emptying first lets a repeated collection replace the list instead of adding each participant
  // twice.
  components.clear();
  // An object with several gameplay components adds one entry for each of them.
  auto take = [&](engine::GameObject* g) {
    for (auto& c : g->components())
      if (auto* p = dynamic_cast<GameplayComponent*>(c.get())) components.emplace_back(p);
  };
  // An inactive root gives an empty list; it does not fall back to the search of all scenes.
  if (engine::GameObject* root = searchFrom.get()) {
    if (root->activeInHierarchy())
      root->visit([&](engine::GameObject* g) {
        if (!g->activeInHierarchy()) return false;
        take(g);
        return true;
      });
  } else {
    engine::forEachSceneObject(false, take);
  }
  // The sort must be stable so that equal orders keep their collected sequence: A(0), B(-100),
  // C(0) becomes B, A, C. The comparator can dereference its refs unchecked because they were all
  // taken from existing components just above.
  std::stable_sort(components.begin(), components.end(), [](const auto& a, const auto& b) {
    return exitOrder(a.get()->type()) < exitOrder(b.get()->type());
  });
  if (debug) {
    engine::Log::info(engine::cat("GameplayComponents: Found ", components.size(), " gameplay components:"));
    for (auto& c : components)
      if (GameplayComponent* p = c.get()) engine::Log::info(engine::cat(" -Component ", p->gameObject()->name()));
  }
}

// The size is read again on every pass, so when a step collects again the index carries on in the
// new list.
template <class F>
void GameplayComponents::each(F&& f) {
  // By index: a step may collect again (a level load) without invalidating the walk.
  for (size_t i = 0; i < components.size(); ++i) {
    // The raw pointer is copied out because a new collection inside f may move the refs. A
    // destroyed component reads as null and is passed over.
    GameplayComponent* c = components[i].get();
    if (c && c->enabled()) f(c);
  }
}

void GameplayComponents::sendGameplayStarted() { each([](GameplayComponent* c) { c->gameplayStarted(); }); }
void GameplayComponents::sendGameplayEnded() { each([](GameplayComponent* c) { c->gameplayEnded(); }); }
void GameplayComponents::sendGameplayExit() { each([](GameplayComponent* c) { c->gameplayExit(); }); }
void GameplayComponents::sendGameplayCancelled() { each([](GameplayComponent* c) { c->gameplayCancelled(); }); }
void GameplayComponents::sendGameplayPrepareToContinue() {
  each([](GameplayComponent* c) { c->gameplayPrepareToContinue(); });
}
void GameplayComponents::sendGameplayContinued() { each([](GameplayComponent* c) { c->gameplayContinued(); }); }
void GameplayComponents::sendCharactersCreated() { each([](GameplayComponent* c) { c->charactersCreated(false); }); }
void GameplayComponents::sendCharactersCreatedAfterContinue() {
  each([](GameplayComponent* c) { c->charactersCreated(true); });
}

// Asking stops at the first refusal, so isReadyToExit is not called on the later components in
// that poll; an implementation can't count on being asked every time.
bool GameplayComponents::areAllComponentsReadyToExit() {
  for (size_t i = 0; i < components.size(); ++i) {
    GameplayComponent* c = components[i].get();
    if (c && c->enabled() && !c->isReadyToExit()) return false;
  }
  return true;
}

// Disabled components have no vote, and an empty list allows the continue.
bool GameplayComponents::canAllComponentsContinue() {
  for (size_t i = 0; i < components.size(); ++i) {
    GameplayComponent* c = components[i].get();
    if (c && c->enabled() && !c->canContinue()) return false;
  }
  return true;
}
