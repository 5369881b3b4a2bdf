#pragma once
// Facing of a character: the artwork faces left unmirrored; facing right mirrors the flip
// graphics and swaps the roots shown for each side.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class CharacterLeftRightFlip : public engine::Behaviour {
  TW_CLASS(CharacterLeftRightFlip, engine::Behaviour)
public:
  // Transforms mirrored by scale.
  std::vector<engine::Ref<engine::Transform>> flipDirectionGraphics;
  // Objects shown only while facing left / right.
  std::vector<engine::Ref<engine::GameObject>> leftActiveRoots;
  std::vector<engine::Ref<engine::GameObject>> rightActiveRoots;
  // Face right from creation.
  bool flipToRightInAwake = false;

  void awake() override;

  void flipToRight();
  void flipToLeft();
};
