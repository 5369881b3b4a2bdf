/*
 * Resizes the object's own rectangle to hold width / height at ratio. The work is done in fit,
 * which runs when the component is enabled, from setRatio and from both layout callbacks;
 * repeating it changes nothing while its inputs stay the same.
 */
#include "engine/ui/RatioKeeper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TW_REGISTER(RatioKeeper) {
  r.field("rule", &RatioKeeper::rule);
  r.field("ratio", &RatioKeeper::ratio);
}

void RatioKeeper::setRatio(float r) {
  // Written as a negation so that NaN is refused too.
  if (!(r > 0)) {
    Log::warning(cat("RatioKeeper: ", gameObject()->name(), ": a ratio of ", r, " is ignored"));
    return;
  }
  ratio = r;
  fit();
  LayoutRebuilder::markDirty();
}

void RatioKeeper::onEnable() {
  UIBehaviour::onEnable();
  fit();
}

void RatioKeeper::fit() {
  RectTransform* rt = rectTransform();
  if (!rt || rule == RatioRule::None || !(ratio > 0)) return;
  Rect own = rt->rect();
  switch (rule) {
    case RatioRule::HeightFromWidth:
      rt->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, own.width / ratio);
      return;
    case RatioRule::WidthFromHeight:
      rt->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, own.height * ratio);
      return;
    case RatioRule::InsideParent:
    case RatioRule::CoverParent: {
      RectTransform* parent = rt->parentRect();
      if (!parent) return;
      Rect p = parent->rect();
      if (!(p.width > 0) || !(p.height > 0)) return;
      // Stretched over the parent and centred; the size delta takes back (or adds) the excess.
      float width = p.width, height = p.width / ratio;
      bool fitsInside = height <= p.height;
      // In a 400 x 200 parent with ratio 1, full width needs a height of 400, which does not fit:
      // InsideParent switches to 200 x 200 (size delta -200, 0), CoverParent keeps 400 x 400 (0,
      // 200).
      if (fitsInside != (rule == RatioRule::InsideParent)) {
        height = p.height;
        width = p.height * ratio;
      }
      rt->setAnchorMin({0, 0});
      rt->setAnchorMax({1, 1});
      rt->setAnchoredPosition({0, 0});
      rt->setSizeDelta({width - p.width, height - p.height});
      return;
    }
    case RatioRule::None: return;
  }
}

}  // namespace engine
