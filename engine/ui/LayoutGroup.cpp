/*
 * Shared groundwork for layout groups: gathers the children taking part, stores the group's own
 * totals per axis and turns alignment and padding into positions. Axis 0 is horizontal and 1
 * vertical throughout. The horizontal input step rebuilds _children, so it must run before code
 * that reads the list.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

TW_REGISTER(RectOffset) {
  r.field("left", &RectOffset::left);
  r.field("right", &RectOffset::right);
  r.field("top", &RectOffset::top);
  r.field("bottom", &RectOffset::bottom);
}

TW_REGISTER(LayoutGroup) {
  r.field("padding", &LayoutGroup::padding);
  r.field("childAlignment", &LayoutGroup::childAlignment);
}

void LayoutGroup::calculateLayoutInputHorizontal() { collectChildren(); }

void LayoutGroup::collectChildren() {
  _children.clear();
  GameObject* go = gameObject();
  if (!go) return;
  for (size_t i = 0; i < go->childCount(); ++i) {
    GameObject* c = go->child(i);
    if (!c->activeInHierarchy()) continue;
    RectTransform* rt = RectTransform::of(c);
    if (rt && !LayoutUtility::ignoresLayout(rt)) _children.push_back(rt);
  }
}

void LayoutGroup::setTotals(float min, float preferred, float flexible, int axis) {
  _totalMin[axis] = min;
  _totalPreferred[axis] = preferred;
  _totalFlexible[axis] = flexible;
}

Vector2 LayoutGroup::ownSize() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect().size() : Vector2();
}

float LayoutGroup::alignmentOnAxis(int axis) const {
  int a = int(childAlignment);
  // The anchor's value is row * 3 + column: 5 gives column 2, so 1.0 across, and row 1, so 0.5
  // down.
  return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

float LayoutGroup::startOffset(int axis, float required) const {
  float requiredSpace = required + float(axis == 0 ? padding.horizontal() : padding.vertical());
  float available = axis == 0 ? ownSize().x : ownSize().y;
  // Width 200, horizontal padding 20 and required 100 leave 80; centred with left padding 10, the
  // block starts at 50. A block that is too large makes this negative, so centred children
  // overflow both ends.
  float surplus = available - requiredSpace;
  return float(axis == 0 ? padding.left : padding.top) + surplus * alignmentOnAxis(axis);
}

void LayoutGroup::setChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  if (!child) return;
  child->setInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::setChildAlongAxis(RectTransform* child, int axis, float pos) {
  if (!child) return;
  float size = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
  setChildAlongAxis(child, axis, pos, size);
}

}  // namespace engine
