#pragma once
// A set of random background decorations for a parallax layer: when it starts it scatters
// rows of decorations upward from its own position to the top (the level's goal line unless
// set), each row by chance, with a random template, rotation and scale.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/core/VariedValue.h"
#include "ui/parallax/OrtographicParallaxScroller.h"

class BGObjectSet : public engine::Behaviour {
  TW_CLASS(BGObjectSet, engine::Behaviour)
public:
  static constexpr int maxRows = 1000;

  std::vector<std::string> templates;        // template names of the decorations
  VariedValue ySpacing;                      // vertical step between rows
  VariedValue rotation;                      // degrees about the view axis
  VariedValue scale;                         // uniform scale
  float createPropability = 0.5f;            // chance that a row gets a decoration
  engine::Ref<engine::Transform> minX;       // horizontal range of the rows after the first
  engine::Ref<engine::Transform> maxX;
  engine::Ref<engine::Transform> maxY;       // the top; the level's goal line when empty
  engine::Ref<OrtographicParallaxScroller> createBasedOnScroller;  // nothing is created without it
  std::vector<engine::Ref<engine::GameObject>> created;            // the decorations made so far
  int lastIndex = -1;                        // the template used last

  void start() override { create(); }
  // Scatters the rows (the start step).
  void create();
  // One row's decoration at the position, by chance.
  void create(engine::Vector3 position);
  // Destroys every decoration made.
  void clear();
};
