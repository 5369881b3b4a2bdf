#pragma once
// Keeps an object at one end of a rope, after every frame's updates.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class Rope;

class RopeEndpoint : public engine::Behaviour {
  TW_CLASS(RopeEndpoint, engine::Behaviour)
public:
  enum WhichEnd : int { Start = 0, End = 1 };
  // Bits: what of the pose follows the rope.
  enum UpdateType : int { Position = 1, Rotation = 2, Both = 3 };

  // The rope followed.
  engine::Ref<Rope> rope;
  // Which end the object sits at.
  WhichEnd whichEnd = Start;
  // What follows: position, rotation or both.
  UpdateType updateType = Rotation;

  void lateUpdate() override;
};
