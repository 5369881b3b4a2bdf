#pragma once
// Makes the pet from its template and dresses it in the active outfits.
#include "economy/inventory/Inventory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "physics/character/CharacterFactory.h"

class TumblewispCharacterFactory : public CharacterFactory {
  TW_CLASS(TumblewispCharacterFactory, CharacterFactory)
public:
  // The pet template.
  engine::Ref<engine::GameObject> template_;
  // The outfit inventories handed to the pet's decorator.
  engine::Ref<Inventory> topInventory;
  engine::Ref<Inventory> pantsInventory;
  engine::Ref<Inventory> shirtInventory;
  engine::Ref<Inventory> pogoInventory;
  engine::Ref<Inventory> trinketInventory;
  engine::Ref<Inventory> headInventory;
  engine::Ref<Inventory> bodyInventory;
  engine::Ref<Inventory> tailInventory;

  CharacterBase* createCharacter(engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent) override;
};
