/*
 * Draws one quad over the graphic's rectangle, and sizes that rectangle to the texture on request.
 */
#include "engine/ui/RawImage.h"

#include "engine/reflect/Registry.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TW_REGISTER(RawImage) {
  r.field("texture", &RawImage::texture);
  r.field("uvRect", &RawImage::uvRect);
}

void RawImage::onPopulateMesh(VertexHelper& vh) {
  vh.clear();
  Rect r = drawRect();
  vh.addRect(r.xMin(), r.yMin(), r.xMax(), r.yMax(), _color, uvRect.min(), uvRect.max());
}

bool RawImage::setNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture || !rt) return false;
  // With the anchors together the size delta is the whole size: half the width of a 256 pixel
  // texture gives 128.
  rt->setAnchorMax(rt->anchorMin());
  rt->setSizeDelta({float(texture->width()) * uvRect.width, float(texture->height()) * uvRect.height});
  return true;
}

}  // namespace engine
