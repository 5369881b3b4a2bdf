#pragma once
// The view of one catalog or owned item: title, description, icon and icon object. Item data
// and store records fill it by key ("title", "description", "icon", "iconObject").
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/CachedBehaviour.h"
#include "ui/UIImages.h"
#include "ui/parallax/PlacementReference.h"

class Item;
class ItemStateObjectModifier;
namespace engine {
class Animator;
class GameObject;
class Sprite;
}  // namespace engine

class ItemListing : public CachedBehaviour {
  TW_CLASS(ItemListing, CachedBehaviour)
public:
  // Takes the icon sprite; optional.
  engine::Ref<engine::Image> iconImage;
  // Takes the icon sprite before iconImage; optional.
  engine::Ref<UIImages> iconImages;
  // Where the icon object is made; optional.
  engine::Ref<PlacementReference> iconObjectPlacement;
  // The first animator and state modifier inside the icon object (runtime).
  engine::Ref<engine::Animator> iconObjectAnimator;
  engine::Ref<ItemStateObjectModifier> iconObjectStateModifier;
  // The texts; optional.
  engine::Ref<engine::Text> productTitle;
  engine::Ref<engine::Text> productDescription;
  // The icon object comes from the object pool.
  bool usePoolForTemplates = false;
  // A pooled icon object goes back to the pool when the tile is disabled.
  bool poolDespawnAtDisable = true;
  // The pooled icon object (runtime).
  engine::Ref<engine::GameObject> poolReference;

  void onDisable() override;

  // The title text; "" without a text element.
  std::string _title() const;
  void _title(std::string text);
  std::string _description() const;
  void _description(std::string text);
  // Loads the named sprite into iconImages, else iconImage.
  std::string _icon() const { return _iconName; }
  void _icon(std::string name);
  // Makes the named template in iconObjectPlacement.
  std::string _iconObject() const { return _iconObjectName; }
  void _iconObject(std::string name);
  // The first image sprite of iconImages, else iconImage's sprite, else null.
  std::shared_ptr<engine::Sprite> iconSprite() const;

  // The sprite named by item data: a content path, "atlas#sprite" or "a+b". Item data comes
  // from catalogs and stored documents, so a path that leaves the content folder (absolute,
  // "..") is refused with a log line and gives null.
  static std::shared_ptr<engine::Sprite> itemSprite(std::string_view referencePath, std::string_view itemId);
  // Whether every part of the sprite path stays inside the content folder (logged when not).
  static bool isContentPath(std::string_view referencePath, std::string_view itemId);

private:
  void returnPooled();
  std::string _iconName;
  std::string _iconObjectName;
};
