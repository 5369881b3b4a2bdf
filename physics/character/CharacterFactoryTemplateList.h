#pragma once
// A factory choosing its template by object name from a list; the name can come from the
// active item of an inventory (a string under templateNameItemKey in the item's data).
#include <string>
#include <vector>

#include "economy/inventory/Inventory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "physics/character/CharacterFactory.h"

class CharacterFactoryTemplateList : public CharacterFactory {
  TW_CLASS(CharacterFactoryTemplateList, CharacterFactory)
public:
  // Item data key that names a template.
  std::string templateNameItemKey = "characterPrefab";
  // Inventory whose active item names the template; none keeps templateName.
  engine::Ref<Inventory> autoSelectTemplateNameFromActiveItem;
  // Candidate templates, matched by object name.
  std::vector<engine::Ref<engine::GameObject>> templates;
  // Name of the template to create; empty means the first template.
  std::string templateName;

  CharacterBase* createCharacter(engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent) override;

  // Takes the template name from the item's data when it has the key.
  CharacterFactoryTemplateList* setTemplateWithItem(Item* item);
  CharacterFactoryTemplateList* setTemplateWithName(const std::string& name);
};
