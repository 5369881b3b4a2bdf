#pragma once
// One item cell of a collection row: the item's picture, bright when owned and faded when not,
// with a tick while worn, a lock while it cannot be had, the level it waits for, a "new" flag
// until it is first worn and a note when the daily spin may give it. A tap puts an owned item on
// or takes it off; on a locked one it tells how the item is got.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "progression/rewards/KombuchaManager.h"
#include "ui/UIImages.h"

class KombuchaSet;

class KombuchaItem : public engine::Behaviour {
  TW_CLASS(KombuchaItem, engine::Behaviour)
public:
  engine::Ref<UIImages> images;
  // Shown while worn.
  engine::Ref<engine::Image> checkbox;
  // Shown while not owned and locked or above the player's level.
  engine::Ref<engine::Image> lockImage;
  // Shown while not owned and above the player's level; the text shows that level.
  engine::Ref<engine::GameObject> levelInfo;
  engine::Ref<engine::Text> levelInfoText;
  std::string selectSound, removeSound;
  // Shown while the owned item is new.
  engine::Ref<engine::RectTransform> newFlag;
  // Shown while not owned and the item's data has "InDailySpin".
  engine::Ref<engine::GameObject> dailySpinIndicator;
  KombuchaManager::KombuItem sourceItem;
  engine::Ref<KombuchaSet> parent;
  // The first image's shadow, enabled while owned.
  engine::Ref<engine::Shadow> shadow;

  void Init(KombuchaSet* row, const KombuchaManager::KombuItem& entry);
  void UpdateState();
  // The cell's tap.
  void OnClick();

  // The entry's inventory owns an item with its id.
  bool IsOwned() const;
  // The inventory's active item has its id.
  bool IsActive() const;
};
