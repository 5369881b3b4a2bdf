#pragma once
// The registry of a run's participants. The game manager talks to the participants only
// through it: each send walks the collected list by index and calls the step on every enabled
// component; a disabled one is skipped, not removed.
//
// Collection order is the broadcast order. It is stable: components are taken scene by scene
// (in load order), each scene's objects depth first in hierarchy order, and on each object in
// component order; then a component whose class sets `exitOrder` below 0 moves ahead of those
// with 0 (stable sort). So a component that writes the verdict at exit (the success definer,
// exitOrder -100) runs before those that read it in their own exit step.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"
#include "framework/core/SingletonGameplayComponent.h"

class GameplayComponents : public SingletonBehaviour<GameplayComponents> {
  TW_CLASS(GameplayComponents, engine::Behaviour)
public:
  // Collect only on this object and below it; empty: every loaded scene.
  engine::Ref<engine::GameObject> searchFrom;
  // The participants, in collection (broadcast) order.
  std::vector<engine::Ref<GameplayComponent>> components;
  // Collect at creation.
  bool searchOnAwake = true;
  // Log each collection.
  bool debug = false;

  void awake() override;

  // Replaces the list with the gameplay components of the active objects (enabled or not).
  void searchComponents();

  void sendGameplayStarted();
  void sendGameplayEnded();
  void sendGameplayExit();
  void sendGameplayCancelled();
  void sendGameplayPrepareToContinue();
  void sendGameplayContinued();
  void sendCharactersCreated();
  void sendCharactersCreatedAfterContinue();

  // False at the first enabled component that is not ready; true for an empty list.
  bool areAllComponentsReadyToExit();
  // The same over canContinue.
  bool canAllComponentsContinue();

  // Where a class sorts in the broadcast order (lower first; 0 for most). Registered by class
  // so GameplayComponent itself stays unchanged.
  static void setExitOrder(const engine::TypeInfo& type, int order);
  static int exitOrder(const engine::TypeInfo& type);

private:
  template <class F>
  void each(F&& f);
};
