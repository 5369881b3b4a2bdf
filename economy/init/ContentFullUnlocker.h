#pragma once
// A debug action: grants every item of the content edition and every applicable modifier, and
// passes the levels. It acts only in builds that allow debug tools.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class Inventory;
class ItemModificationCatalog;

class ContentFullUnlocker : public engine::Behaviour {
  TW_CLASS(ContentFullUnlocker, engine::Behaviour)
public:
  std::vector<engine::Ref<Inventory>> inventories;
  std::vector<engine::Ref<ItemModificationCatalog>> modifications;

  // False (logged) in a build without debug tools.
  bool unlockAll();
};
