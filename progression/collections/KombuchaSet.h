#pragma once
// One row of the collection screen: the set's title, a cell per required item and per reward
// item, what the reward is and how it is got.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "progression/rewards/KombuchaManager.h"
#include "ui/MessageBoxView.h"

class KombuchaItem;
class KombuchaScreen;

class KombuchaSet : public engine::Behaviour {
  TW_CLASS(KombuchaSet, engine::Behaviour)
public:
  // One cell of each kind, copied per item.
  engine::Ref<KombuchaItem> requiredItemTemplate, rewardItemTemplate;
  // Parents of the cells.
  engine::Ref<engine::GameObject> requiredItemsRoot, rewardItemsRoot;
  // Shown when the set has reward items.
  engine::Ref<engine::GameObject> rewardInfoRoot;
  // Shown when the set was incomplete as the row was built.
  engine::Ref<engine::GameObject> rewardHowToGetRoot;
  engine::Ref<engine::Text> titleText;
  // Opened on a tap on a locked item ("name": the item's title, "set": the set's title).
  MessageBoxView itemLockedInfo;
  // The set id, also the row object's name.
  std::string id;
  std::vector<engine::Ref<KombuchaItem>> requiredItems, rewardItems;
  engine::Ref<KombuchaScreen> parent;

  void Init(KombuchaScreen* screen, const std::string& setId);
  // A copy of the template under the parent, named after the entry's item; null without template.
  KombuchaItem* AddItem(const KombuchaManager::KombuItem& entry, KombuchaItem* itemTemplate, engine::GameObject* under);
  void ClearItems();
  void UpdateState();
  // The screen's UpdateStates.
  void UpdateAllStates();
  // The set shown; null when the manager is gone or no longer has it.
  KombuchaManager::KombuSet* _set() const;
};
