#pragma once
// The collection screen: one row per collection set of the KombuchaManager with its required
// and reward items, each shown owned, worn, new, locked or above the player's level; a tap puts
// an owned item on or takes it off. It offers the random outfit and the reset, redresses the
// pet it shows after every change, and scrolls to the set of the item unlocked last.
//
// The pet is a UI picture dressed by its ItemSelectionButtons (as the wardrobe's and the
// menu's are): redressing it reads the stored selections again.
#include <string>
#include <vector>

#include "economy/items/Item.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "ui/ScrollSnapper.h"

class KombuchaSet;

class KombuchaScreen : public engine::Behaviour {
  TW_CLASS(KombuchaScreen, engine::Behaviour)
public:
  // Parent of the rows.
  engine::Ref<engine::GameObject> listRoot;
  // One row, copied per set.
  engine::Ref<KombuchaSet> setTemplate;
  // The pet shown on the screen.
  engine::Ref<engine::GameObject> characterDecorator;
  // Rows ordered by the sets' levels (reading order among equal levels).
  bool orderSetsBasedOnLevel = false;
  // The rows, in screen order.
  std::vector<engine::Ref<KombuchaSet>> sets;
  // Found among the screen's children when the screen is built.
  engine::Ref<ScrollSnapper> scrollSnapper;

  // Builds the rows (the manager has read its sets by the time the screen is first shown).
  void awake() override;
  void onEnable() override;

  void CreateSet(const std::string& id);
  void ClearSets();
  // Every row's state, then the pet redressed.
  void UpdateStates();
  // Every row's state.
  void UpdateSets();
  void Randomize();
  void Reset();
  // Scrolls to the row of the set the item belongs to.
  void OnReceivedReward(const ItemPtr& item);

private:
  void redressPet();
  // The scroll waits a frame after enabling, until the snapper has collected the rows.
  engine::Routine scrollToLastUnlocked(ItemPtr item);

  std::vector<engine::Subscription> _inventoryChanges;
};
