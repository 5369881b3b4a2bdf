/*
 * Creates a character by cloning the template whose object name equals templateName. That name can
 * be set directly, read from an item, or refreshed from an inventory's active item at the start of
 * each creation, and it persists between calls. Both setters return the factory so that calls can
 * be chained.
 */
#include "physics/character/CharacterFactoryTemplateList.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "physics/character/CharacterBase.h"


using namespace engine;

TW_REGISTER(CharacterFactoryTemplateList) {
  r.field("templateNameItemKey", &CharacterFactoryTemplateList::templateNameItemKey);
  r.field("autoSelectTemplateNameFromActiveItem", &CharacterFactoryTemplateList::autoSelectTemplateNameFromActiveItem);
  r.field("templates", &CharacterFactoryTemplateList::templates);
  r.field("templateName", &CharacterFactoryTemplateList::templateName);
}

CharacterBase* CharacterFactoryTemplateList::createCharacter(Vector3 position, Quaternion rotation, Transform* parent) {
  if (templates.empty()) {
    Log::error(cat("CharacterFactoryTemplateList: ", name(), " has no templates"));
    return nullptr;
  }
  // The active item is read on each call, so its key overrides a name set earlier through
  // setTemplateWithName.
  if (Inventory* inventory = autoSelectTemplateNameFromActiveItem.get()) setTemplateWithItem(inventory->_activeItem().get());
  // The fallback name is stored, so later calls keep using it even if the list order changes.
  if (templateName.empty())
    if (GameObject* first = templates.front().get()) templateName = first->name();
  GameObject* chosen = nullptr;
  // There is no early exit: with duplicate names the last match wins, and empty references are
  // skipped.
  for (auto& t : templates)
    if (GameObject* g = t.get(); g && g->name() == templateName) chosen = g;
  if (!chosen) {
    Log::error(cat("CharacterFactoryTemplateList: no template named ", templateName));
    return nullptr;
  }
  GameObject* copy = instantiate(chosen, position, rotation, parent ? parent->gameObject() : nullptr);
  if (!copy) return nullptr;
  // Templates are usually kept inactive in the scene; the character itself lives.
  if (!copy->activeSelf()) copy->setActive(true);
  CharacterBase* character = copy->getComponent<CharacterBase>();
  if (!character) Log::error(cat("CharacterFactoryTemplateList: template ", templateName, " carries no character"));
  return character;
}

CharacterFactoryTemplateList* CharacterFactoryTemplateList::setTemplateWithItem(Item* item) {
  // An item without the key, or no item at all, leaves the current name in place.
  if (item && item->_data().hasKey(templateNameItemKey))
    templateName = item->_data().getString(templateNameItemKey, templateName);
  return this;
}

CharacterFactoryTemplateList* CharacterFactoryTemplateList::setTemplateWithName(const std::string& name) {
  templateName = name;
  return this;
}
