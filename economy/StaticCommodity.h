#pragma once
// The look of a commodity: its unit, its icon and the image of its flying marks.
#include <memory>
#include <string>

#include "framework/core/CachedBehaviour.h"
#include "framework/core/Unit.h"

namespace engine {
class Sprite;
}

class StaticCommodity : public CachedBehaviour {
  TW_CLASS(StaticCommodity, CachedBehaviour)
public:
  // Formats amounts, with the unit's name when asked.
  Unit unit;
  // Icon of the commodity; default image of its messages.
  std::shared_ptr<engine::Sprite> iconSprite;
  // Image of the flying marks; the icon when empty.
  std::shared_ptr<engine::Sprite> flyMarkSprite;

  // The amount through the unit.
  virtual std::string getAmountString(float amount, bool includeUnit);

  Unit& _unit() { return unit; }
  const std::shared_ptr<engine::Sprite>& getIconSprite() const { return iconSprite; }
  const std::shared_ptr<engine::Sprite>& getFlyMarkSprite() const { return flyMarkSprite ? flyMarkSprite : iconSprite; }
};
