#pragma once
// The body state of a rope link (or any body below a rope).
#include "physics/state/Rigidbody2DState.h"

class Rigidbody2DStateRope : public Rigidbody2DState {
  TW_CLASS(Rigidbody2DStateRope, Rigidbody2DState)
public:
  void returnState() override;
};
