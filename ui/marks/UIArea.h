#pragma once
// One end of a flight of marks: a point, a disc, a UI rectangle or a disc around the pointer,
// from which random points are drawn so that several marks spread out. Points are in the
// local coordinates of the area's canvas (for a point or a disc, of whatever canvas the
// caller's numbers refer to). The setters return the area, so that calls chain.
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class UIArea {
public:
  enum class AreaType { NONE = 0, POINT = 1, CIRCLE = 2, RECT = 3, MOUSEPOS = 4 };

  UIArea& setAsPoint(engine::Vector3 point);
  UIArea& setAsCircle(engine::Vector3 centre, float r);
  // The canvas is the one found among the rectangle's parents.
  UIArea& setAsRect(engine::RectTransform* r);
  UIArea& setAsMousePoint(engine::Canvas* c, float r);
  UIArea& setOffset(engine::Vector3 v);

  AreaType type() const { return _type; }
  // A random point of the area; the zero point for a rectangle or the pointer without a canvas.
  engine::Vector3 getRandomPointInside(engine::Random& random) const;

  // A uniform point of the disc of that radius around the origin.
  static engine::Vector3 randomPointInDisc(engine::Random& random, float r);

  engine::Vector3 position;
  engine::Vector3 offset;
  float radius = 0;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Canvas> canvas;

private:
  AreaType _type = AreaType::NONE;
};
