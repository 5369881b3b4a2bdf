/*
 * Resizes the object's rectangle so that width over height equals aspectRatio. Both onEnable() and
 * an accepted setAspectRatio() run fit(), which either derives one side from the other or, for the
 * two parent rules, re-anchors the rectangle over its parent and picks the side to match.
 */
#include "engine/ui/AspectRatioFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TW_REGISTER(AspectRatioFitter) {
  r.field("rule", &AspectRatioFitter::rule);
  r.field("aspectRatio", &AspectRatioFitter::aspectRatio);
}

void AspectRatioFitter::setAspectRatio(float ratio) {
  // Written as a negated test so that NaN is refused along with zero and negatives.
  if (!(ratio > 0)) {
    Log::warning(cat("AspectRatioFitter: ", gameObject()->name(), ": a ratio of ", ratio, " is ignored"));
    return;
  }
  aspectRatio = ratio;
  fit();
  LayoutRebuilder::markDirty();
}

void AspectRatioFitter::onEnable() {
  UIBehaviour::onEnable();
  fit();
}

void AspectRatioFitter::fit() {
  RectTransform* rt = rectTransform();
  if (!rt || rule == RatioRule::None || !(aspectRatio > 0)) return;
  Rect own = rt->rect();
  switch (rule) {
    case RatioRule::HeightFromWidth:
      rt->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, own.width / aspectRatio);
      return;
    case RatioRule::WidthFromHeight:
      rt->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, own.height * aspectRatio);
      return;
    case RatioRule::InsideParent:
    case RatioRule::CoverParent: {
      RectTransform* parent = rt->parentRect();
      if (!parent) return;
      Rect p = parent->rect();
      if (!(p.width > 0) || !(p.height > 0)) return;
      // Stretched over the parent and centred; the size delta takes back (or adds) the excess.
      float width = p.width, height = p.width / aspectRatio;
      bool fitsInside = height <= p.height;
      // With a 200 by 100 parent and ratio 1, the full-width candidate is 200 by 200 and does not
      // fit: InsideParent switches to 100 by 100, CoverParent keeps 200 by 200.
      if (fitsInside != (rule == RatioRule::InsideParent)) {
        height = p.height;
        width = p.height * aspectRatio;
      }
      rt->setAnchorMin({0, 0});
      rt->setAnchorMax({1, 1});
      rt->setAnchoredPosition({0, 0});
      // The anchors span the parent, so the delta is the difference from its size; 100 by 100 in
      // that parent gives (-100, 0).
      rt->setSizeDelta({width - p.width, height - p.height});
      return;
    }
    case RatioRule::None: return;
  }
}

}  // namespace engine
