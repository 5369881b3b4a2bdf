#pragma once
// A set of UI images shown as one picture (a sprite and the parts layered over it, each from a
// "+" separated reference path), with an optional scaler that centres the picture again.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

class CenterUIImageBounds;

class UIImages : public engine::Behaviour {
  TW_CLASS(UIImages, engine::Behaviour)
public:
  // The images, bottom first.
  std::vector<engine::Ref<engine::Image>> images;
  // Re-centres the picture after a change; optional.
  engine::Ref<CenterUIImageBounds> scaler;

  // Splits the path on "+" and loads the list.
  void loadFromRecources(std::string_view referencePath);
  // Image i shows the sprite of path i (hidden when it is not found); images beyond the list hide.
  void loadFromRecources(const std::vector<std::string>& paths);
  // The first image shows the sprite, the others hide.
  void setAsOneSprite(std::shared_ptr<engine::Sprite> sprite);
  void setColors(engine::Color color);
  // Every image loses its sprite; their objects stay as they are.
  void clearSprites();
  // The first image's sprite, or none.
  std::shared_ptr<engine::Sprite> firstSprite() const;

private:
  void recentre();
};
