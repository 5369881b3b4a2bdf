#pragma once
// Draws a strip of width 2 × thickness from each active child of sourceTransform to the
// child before it (active or not), between their anchored positions.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

class LineBetweenChildren : public engine::Graphic {
  TW_CLASS(LineBetweenChildren, engine::Graphic)
public:
  void onPopulateMesh(engine::VertexHelper& vh) override;

  float thickness = 1;                            // distance of each strip edge from the centre line
  engine::Ref<engine::Transform> sourceTransform;  // transform whose children are joined
};
