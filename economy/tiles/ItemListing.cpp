/*
 * Fills a tile's title, description, icon and icon object from strings, through reflected
 * properties that run the setters below. Texts live in their UI elements, while the two icon names
 * are kept in the tile itself. Icon paths go through a content folder check before loading. An
 * icon object taken from the pool is held in poolReference until another replaces it or the tile
 * is disabled.
 */
#include "economy/tiles/ItemListing.h"

#include "economy/tiles/ItemStateObjectModifier.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "framework/core/ObjectPooler.h"
#include "framework/core/SpriteTools.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(ItemListing) {
  r.field("iconImage", &ItemListing::iconImage);
  r.field("iconImages", &ItemListing::iconImages);
  r.field("iconObjectPlacement", &ItemListing::iconObjectPlacement);
  r.field("productTitle", &ItemListing::productTitle);
  r.field("productDescription", &ItemListing::productDescription);
  r.field("usePoolForTemplates", &ItemListing::usePoolForTemplates);
  r.field("poolDespawnAtDisable", &ItemListing::poolDespawnAtDisable);
  // The casts pick the getter or the setter, since both overloads share one name.
  r.property("title", static_cast<std::string (ItemListing::*)() const>(&ItemListing::_title),
             static_cast<void (ItemListing::*)(std::string)>(&ItemListing::_title))
      .transfer();
  r.property("description", static_cast<std::string (ItemListing::*)() const>(&ItemListing::_description),
             static_cast<void (ItemListing::*)(std::string)>(&ItemListing::_description))
      .transfer();
  r.property("icon", static_cast<std::string (ItemListing::*)() const>(&ItemListing::_icon),
             static_cast<void (ItemListing::*)(std::string)>(&ItemListing::_icon))
      .transfer();
  r.property("iconObject", static_cast<std::string (ItemListing::*)() const>(&ItemListing::_iconObject),
             static_cast<void (ItemListing::*)(std::string)>(&ItemListing::_iconObject))
      .transfer();
}
TW_TRANSFERRABLE(ItemListing);

// Without a text element the title reads as "" and a written title is dropped, not remembered.
std::string ItemListing::_title() const { return productTitle ? productTitle->text() : std::string(); }
void ItemListing::_title(std::string text) {
  if (Text* t = productTitle.get()) t->setText(std::move(text));
}
std::string ItemListing::_description() const { return productDescription ? productDescription->text() : std::string(); }
void ItemListing::_description(std::string text) {
  if (Text* t = productDescription.get()) t->setText(std::move(text));
}

// The name is stored before the check, so the getter returns even a refused path. If iconImages is
// set, iconImage is left untouched.
void ItemListing::_icon(std::string name) {
  _iconName = std::move(name);
  if (UIImages* images = iconImages.get()) {
    if (isContentPath(_iconName, this->name())) images->loadFromRecources(_iconName);
    return;
  }
  // An empty, refused or unloadable path gives null here, and the image keeps its earlier sprite.
  if (Image* image = iconImage.get())
    if (auto sprite = itemSprite(_iconName, this->name())) image->sprite = sprite;
}

void ItemListing::_iconObject(std::string name) {
  _iconObjectName = std::move(name);
  PlacementReference* place = iconObjectPlacement.get();
  if (!place || _iconObjectName.empty()) return;
  // Must come before the new object is stored, or the reference to the old one would be
  // overwritten and it would never return to the pool.
  returnPooled();
  GameObject* made = place->instantiateAndSetPlacementFor(_iconObjectName, usePoolForTemplates);
  if (!made) return;
  if (usePoolForTemplates) poolReference = Ref<GameObject>(made);
  iconObjectAnimator = Ref<Animator>(made->getComponentInChildren<Animator>(true));
  iconObjectStateModifier = Ref<ItemStateObjectModifier>(made->getComponentInChildren<ItemStateObjectModifier>(true));
}

std::shared_ptr<Sprite> ItemListing::iconSprite() const {
  if (UIImages* images = iconImages.get())
    if (auto s = images->firstSprite()) return s;
  if (Image* image = iconImage.get()) return image->sprite;
  return nullptr;
}

void ItemListing::onDisable() {
  if (poolDespawnAtDisable) returnPooled();
}

// Clearing the reference makes a repeated call harmless: the same object is not handed back twice.
void ItemListing::returnPooled() {
  if (GameObject* pooled = poolReference.get()) ObjectPooler::returnObject(pooled);
  poolReference.reset();
}

// Checks each "+" part without its "#sprite" suffix; one bad part refuses the whole path. For
// "ui/a#x+../b" the first pass checks "ui/a", then start becomes 7 and "../b" is refused.
bool ItemListing::isContentPath(std::string_view path, std::string_view itemId) {
  if (path.empty()) return true;
  size_t start = 0;
  while (start <= path.size()) {
    size_t plus = path.find('+', start);
    std::string_view part = path.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    std::string_view file = part.substr(0, part.find('#'));
    // An empty file part, as after a trailing "+", is skipped.
    if (!file.empty() && !SceneBuilder::resolve(file)) {
      Log::warning(cat("ItemListing: the resource path ", path, " of ", itemId, " leaves the content folder; refused"));
      return false;
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return true;
}

std::shared_ptr<Sprite> ItemListing::itemSprite(std::string_view path, std::string_view itemId) {
  // Empty is tested separately because isContentPath accepts an empty path.
  if (path.empty() || !isContentPath(path, itemId)) return nullptr;
  return SpriteTools::getSpriteFromResources(path);
}
