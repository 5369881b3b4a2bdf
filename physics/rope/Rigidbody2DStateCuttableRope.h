#pragma once
// Restores a cuttable rope whole: the pieces cut off it are destroyed and the rope is rebuilt
// between the bodies it hung between when recorded. Copies made by cutting carry one too,
// marked as not the original, so that restoring leaves them to their own recorder.
#include <vector>

#include "engine/core/Ref.h"
#include "physics/state/Rigidbody2DState.h"

namespace engine {
class Rigidbody2D;
}
class Rope;

class Rigidbody2DStateCuttableRope : public Rigidbody2DState {
  TW_CLASS(Rigidbody2DStateCuttableRope, Rigidbody2DState)
public:
  // False on the copies that cutting makes.
  bool originalInstance = true;

  // The rope on this object or its nearest ancestor; null (with an error) when there is none
  // or it cannot be cut.
  Rope* rope() const;
  // Registers a piece cut off this rope.
  void AddSibling(Rigidbody2DStateCuttableRope* clone);
  const std::vector<engine::Ref<Rigidbody2DStateCuttableRope>>& siblings() const { return _siblings; }
  engine::Rigidbody2D* originalFrom() const { return _originalFrom.get(); }
  engine::Rigidbody2D* originalTo() const { return _originalTo.get(); }

  void recordState() override;
  void returnState() override;

private:
  engine::Ref<engine::Rigidbody2D> _originalFrom;
  engine::Ref<engine::Rigidbody2D> _originalTo;
  std::vector<engine::Ref<Rigidbody2DStateCuttableRope>> _siblings;
};
