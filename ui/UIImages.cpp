/*
 * Spreads one picture over several image slots. A reference path is split into a list whose entry
 * i goes to slot i, while setAsOneSprite puts a whole sprite into slot 0 instead. Both routes end
 * in recentre, since the sprites shown have changed; setColors and clearSprites leave the
 * placement alone.
 */
#include "ui/UIImages.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "framework/core/SpriteTools.h"
#include "ui/screen/CenterUIImageBounds.h"

using namespace engine;

TW_REGISTER(UIImages) {
  r.field("images", &UIImages::images);
  r.field("scaler", &UIImages::scaler);
  r.method("clearSprites", &UIImages::clearSprites);
}

void UIImages::loadFromRecources(std::string_view referencePath) {
  loadFromRecources(SpriteTools::parseSpriteList(referencePath));
}

void UIImages::loadFromRecources(const std::vector<std::string>& paths) {
  for (size_t i = 0; i < images.size(); ++i) {
    Image* image = images[i].get();
    if (!image) continue;
    // With three slots and two paths, slots 0 and 1 take sprites and slot 2 is hidden.
    if (i >= paths.size()) {
      image->gameObject()->setActive(false);
      continue;
    }
    image->sprite = SpriteTools::getSpriteFromResources(paths[i]);
    // This also brings back a slot that an earlier, shorter list had hidden.
    image->gameObject()->setActive(image->sprite != nullptr);
  }
  recentre();
}

void UIImages::setAsOneSprite(std::shared_ptr<Sprite> sprite) {
  for (size_t i = 0; i < images.size(); ++i) {
    Image* image = images[i].get();
    if (!image) continue;
    if (i == 0) image->sprite = sprite;
    else image->gameObject()->setActive(false);
  }
  recentre();
}

void UIImages::setColors(Color color) {
  for (auto& ref : images)
    if (Image* image = ref.get()) image->setColor(color);
}

void UIImages::clearSprites() {
  for (auto& ref : images)
    if (Image* image = ref.get()) image->sprite.reset();
}

std::shared_ptr<Sprite> UIImages::firstSprite() const {
  // An empty list, an unset first slot and a slot without a sprite all give null.
  Image* first = images.empty() ? nullptr : images[0].get();
  return first ? first->sprite : nullptr;
}

void UIImages::recentre() {
  if (CenterUIImageBounds* s = scaler.get()) s->UpdateImageLocation();
}
