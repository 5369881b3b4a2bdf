/*
 * Builds a pet by copying a template object, activating the copy and dressing it from the
 * factory's own inventories. The returned component is what CharacterManager records; null tells
 * it that there is nothing to record.
 */
#include "physics/character/TumblewispCharacterFactory.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterMainDecorator.h"

using namespace engine;

TW_REGISTER(TumblewispCharacterFactory) {
  // The member has a trailing underscore because "template" is a C++ keyword; the registered name
  // does not need one.
  r.field("template", &TumblewispCharacterFactory::template_);
  r.field("topInventory", &TumblewispCharacterFactory::topInventory);
  r.field("pantsInventory", &TumblewispCharacterFactory::pantsInventory);
  r.field("shirtInventory", &TumblewispCharacterFactory::shirtInventory);
  r.field("pogoInventory", &TumblewispCharacterFactory::pogoInventory);
  r.field("trinketInventory", &TumblewispCharacterFactory::trinketInventory);
  r.field("headInventory", &TumblewispCharacterFactory::headInventory);
  r.field("bodyInventory", &TumblewispCharacterFactory::bodyInventory);
  r.field("tailInventory", &TumblewispCharacterFactory::tailInventory);
}

CharacterBase* TumblewispCharacterFactory::createCharacter(Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* original = template_.get();
  if (!original) {
    Log::error(cat("TumblewispCharacterFactory: ", name(), " has no pet template"));
    return nullptr;
  }
  GameObject* copy = instantiate(original, position, rotation, parent ? parent->gameObject() : nullptr);
  if (!copy) return nullptr;
  // Templates are usually kept inactive in the scene; the character itself lives.
  if (!copy->activeSelf()) copy->setActive(true);
  // Dressing follows activation, so these inventories have the last word even if onEnable already
  // dressed the copy with the template's own. An unset inventory leaves its slot as the template
  // had it, and a template without a decorator is accepted silently.
  if (auto* decorator = copy->getComponentInChildren<CharacterMainDecorator>(true))
    decorator->SetOutfitInventories(topInventory.get(), shirtInventory.get(), pantsInventory.get(), pogoInventory.get(),
                                    trinketInventory.get(), headInventory.get(), bodyInventory.get(), tailInventory.get());
  // CharacterMain is looked up on the copy itself, whereas the decorator may sit on a child.
  auto* pet = copy->getComponent<CharacterMain>();
  if (!pet) Log::error(cat("TumblewispCharacterFactory: the template ", original->name(), " carries no CharacterMain"));
  return pet;
}
