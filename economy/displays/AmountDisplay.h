#pragma once
// The one family of amount displays: an amount text (optionally through a template with the
// placeholder "value"), an optional maximum text and an icon.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/CachedBehaviour.h"

class CommonValue;

class AmountDisplay : public CachedBehaviour {
  TW_CLASS(AmountDisplay, CachedBehaviour)
public:
  // Shows the icon of what is counted; optional.
  engine::Ref<engine::Image> iconImage;
  // The amount text and the maximum text; each optional.
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Text> maxText;
  // Written before the maximum.
  std::string maxPrefix;
  // Amount texts carry the unit.
  bool includeUnitString = false;
  // "${value}" is replaced by the amount text; empty shows the bare amount.
  std::string template_;

  engine::Image* _iconImage() const { return iconImage.get(); }
  const std::string& _template() const { return template_; }
  void setTemplate(std::string t) { template_ = std::move(t); }

  virtual void updateAmount(const std::string& amountText);
  void updateMaxAmount(const std::string& amountText);
  void updateIcon(std::shared_ptr<engine::Sprite> sprite);
  // The icon's rectangle, where flying marks land; null without an icon image.
  engine::RectTransform* getIconUiRect() const;

  // What the last update wrote, for views that read it back.
  const std::string& _shownText() const { return _shown; }

protected:
  // The value's amount text and its target's icon: the first steps of every value display.
  void showValue(const CommonValue* value);

private:
  std::string _shown;
};
