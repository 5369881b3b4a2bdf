/*
 * Extends the plain body state with what a cut changes in a rope: its end bodies, its extent and
 * the pieces split from it. recordState must run before returnState, which rebuilds the links from
 * the recorded ends.
 */
#include "physics/rope/Rigidbody2DStateCuttableRope.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "physics/rope/RopeBuilder.h"
#include "physics/rope/Rope.h"
#include "physics/rope/RopeMesh.h"

using namespace engine;

TW_REGISTER(Rigidbody2DStateCuttableRope) {
  r.field("originalInstance", &Rigidbody2DStateCuttableRope::originalInstance);
  r.method("recordState", &Rigidbody2DStateCuttableRope::recordState);
  r.method("returnState", &Rigidbody2DStateCuttableRope::returnState);
}

Rope* Rigidbody2DStateCuttableRope::rope() const {
  Rope* r = getComponentInParent<Rope>();
  if (!r) {
    Log::error("No Rope instance found as parent of Rigidbody2DStateCuttableRope!");
    return nullptr;
  }
  if (r->maxCutCount == 0) {
    Log::error(cat("Rope ", r->gameObject()->name(), " is not cuttable, but has Rigidbody2DStateCuttableRope attached!"));
    return nullptr;
  }
  return r;
}

void Rigidbody2DStateCuttableRope::AddSibling(Rigidbody2DStateCuttableRope* clone) { _siblings.emplace_back(clone); }

void Rigidbody2DStateCuttableRope::recordState() {
  Rigidbody2DState::recordState();
  Rope* r = rope();
  if (!r) return;
  _originalFrom = r->from;
  _originalTo = r->to;
}

// The body state comes back for copies as well; the rope itself is rebuilt only by the original.
void Rigidbody2DStateCuttableRope::returnState() {
  Rigidbody2DState::returnState();
  if (!originalInstance) return;
  Rope* r = rope();
  if (!r) return;
  r->from = _originalFrom;
  r->to = _originalTo;
  r->startU = 0;
  r->endU = 1;
  // A piece may already be gone, so each reference is tested before its object is destroyed.
  for (auto& s : _siblings)
    if (s) Object::destroy(s->gameObject());
  _siblings.clear();
  // The cached length was measured on the cut rope, so it is dropped before the rebuild.
  r->invalidatePhysicalLength();
  RopeBuilder::RegenerateRope(r, false);
  if (auto* mesh = r->getComponent<RopeMesh>()) mesh->ReInit();
}
