#pragma once
// A set of pick-ups (the level's coins, its stars): reports every counted collection, creates
// pick-ups at run time and enables them all or at random.
#include <functional>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "gameplay/pickups/PickUp.h"

class CharacterBase;

class PickUps : public engine::Behaviour {
  TW_CLASS(PickUps, engine::Behaviour)
public:
  using PickUpEvent = engine::Event<PickUp*, CharacterBase*>;
  using FilterDelegate = std::function<bool(PickUp*)>;

  // Raised for every counted collection.
  PickUpEvent pickUpCallback;
  // The pick-ups of the active objects below the set, gathered at creation.
  std::vector<engine::Ref<PickUp>> items;
  // What createDynamicPickup copies.
  engine::Ref<engine::GameObject> dynamicItemPrototype;
  // While set, the set's pick-ups are drawn toward it.
  engine::Ref<engine::Transform> magnetTarget;

  void awake() override;

  // Adds the pick-up to items (once), forgetting destroyed ones.
  void adopt(PickUp* pickUp);
  void reportPickedUp(PickUp* pickUp, CharacterBase* character);
  void setMagnet(engine::Transform* target);
  void removeMagnet();
  // Every pick-up below the object (inactive included) reports here, without joining items.
  void reportDynamicPickupsFrom(engine::GameObject* root);
  void reportDynamicPickupsFrom(const std::vector<PickUp*>& pickups);
  // A copy of the prototype at the position, turned by a random angle, owned by this set.
  PickUp* createDynamicPickup(const engine::Vector3& position);
  PickUps* reset() { return this; }

  void disableAll();
  void enableAll(const std::string& tag = {});
  void enableRandomAmount(int amount, const std::string& tag = {}, const FilterDelegate& filter = {});
  void enableRandom(float underValue, const std::string& tag = {}, const FilterDelegate& filter = {});

  static void disableAllFrom(const std::vector<PickUp*>& pickups);
  static void enableAllFrom(const std::vector<PickUp*>& pickups, const std::string& tag = {});
  static void enableRandomAmountFrom(const std::vector<PickUp*>& pickups, int amount, const std::string& tag = {},
                                     const FilterDelegate& filter = {});
  static void enableRandomFrom(const std::vector<PickUp*>& pickups, float underValue, const std::string& tag = {},
                               const FilterDelegate& filter = {});

  // The live pick-ups of items.
  std::vector<PickUp*> liveItems() const;

private:
  // The instance ids in items, so that joining does not walk the list; rebuilt when items
  // was changed from outside (its size or storage differ from when the ids were right).
  std::unordered_set<uint64_t> _members;
  const void* _membersOf = nullptr;  // items' storage and size when _members was right
  size_t _membersSize = 0;
  size_t _pruneAt = 0;  // destroyed ones are forgotten when items reaches this size
};
