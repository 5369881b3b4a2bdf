/*
 * Measures, cuts, shortens and redecorates a chain of links, leaving the laying and splitting of
 * chains to RopeBuilder. The links run from source to target, so the end operations work on the
 * back of the list, and the cut index counts from the front. Two measures coexist: Length sums
 * link scales, while the physical length follows world positions and is cached by each update.
 * Reset must run with the first template in place before rewinding, because the stretch test there
 * compares link gaps with the link size it stores.
 */
#include "physics/rope/Rope.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassCast.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/reflect/Registry.h"
#include "physics/rope/RopeBuilder.h"
#include "physics/rope/RopeSegment.h"

using namespace engine;

// Only the scene-set fields are registered: a copy made by cutting takes these, and its
// internal values start afresh.
TW_REGISTER(Rope) {
  r.field("from", &Rope::from);
  r.field("to", &Rope::to);
  r.field("linkTemplates", &Rope::linkTemplates);
  r.field("looseness", &Rope::looseness);
  r.field("linkMustFit", &Rope::linkMustFit);
  r.field("links", &Rope::links);
  r.field("subdivisionRatio", &Rope::subdivisionRatio);
  r.field("maxCutCount", &Rope::maxCutCount);
  r.field("startU", &Rope::startU);
  r.field("endU", &Rope::endU);
  r.field("cutCount", &Rope::cutCount);
  r.method("Reset", &Rope::Reset);
  r.method("RegenerateNow", &Rope::RegenerateNow);
  r.method("RewindCompletely", &Rope::RewindCompletely);
  r.method("UpdateDecorators", &Rope::UpdateDecorators);
}

void Rope::awake() { _originalLength = PhysicalLength(); }

void Rope::update() { CachePhysicalLength(); }

BoxCollider2D* Rope::firstTemplateCollider() const {
  if (linkTemplates.empty() || !linkTemplates[0]) return nullptr;
  return classComponent<BoxCollider2D>(linkTemplates[0].get());
}

bool Rope::IsValid() const {
  if (linkTemplates.empty()) return false;
  for (auto& t : linkTemplates)
    if (!t) return false;
  return true;
}

float Rope::Thickness() const {
  BoxCollider2D* c = firstTemplateCollider();
  if (!c) return 1.0f;
  return c->size().y * linkTemplates[0]->transform()->localScale().y;
}

float Rope::UnscaledSegmentColliderSize() const {
  BoxCollider2D* c = firstTemplateCollider();
  return c ? c->size().x : 0.0f;
}

float Rope::Length() const {
  float sum = 0;
  for (auto& l : links)
    if (l) sum += l->LinkScaledSize();
  return sum;
}

// Between updates this returns the cached value, so code that moves or replaces links must
// invalidate it to get a fresh measurement within the same frame.
float Rope::PhysicalLength() {
  if (!_cachedPhysicalLengthValid) CachePhysicalLength();
  return _cachedPhysicalLength;
}

void Rope::CachePhysicalLength() {
  if (links.empty()) {
    _cachedPhysicalLength = 0;
    return;
  }
  // Walks from the target end back to the source, summing the gaps between link origins. Starting
  // at the last link's end point includes that link's own extent, and destroyed links are bridged
  // by a straight line.
  Vector2 p = CurrentGlobalTargetPosition();
  float sum = 0;
  for (size_t i = links.size(); i-- > 0;) {
    if (!links[i]) continue;
    Vector2 q(links[i]->transform()->position());
    sum += Vector2::distance(p, q);
    p = q;
  }
  _cachedPhysicalLength = sum;
  _cachedPhysicalLengthValid = true;
}

void Rope::SaveUnscaledLength() { _originalLength = PhysicalLength(); }

void Rope::EnsureLinkOriginalScaleSet(Vector3 scale) {
  // A zero vector means not yet set, so the first scale given is kept until Reset clears it.
  if (_linkOriginalScale == Vector3::zero()) _linkOriginalScale = scale;
}

Vector2 Rope::CurrentGlobalTargetPosition() const {
  if (links.empty() || !links.back()) return Vector2::zero();
  return links.back()->GlobalEndPosition();
}

float Rope::SourceAngle() const {
  if (links.empty() || !links.front()) return 0.0f;
  return links.front()->transform()->eulerAngles().z + 180.0f;
}

float Rope::TargetAngle() const {
  if (links.empty() || !links.back()) return 0.0f;
  RopeSegment* last = links.back().get();
  float angle = last->transform()->eulerAngles().z;
  if (links.size() >= 2 && links[links.size() - 2]) {
    RopeSegment* prev = links[links.size() - 2].get();
    float prevSize = prev->LinkScaledSize();
    // A zero-sized neighbour gives no direction to follow.
    if (prevSize > 0) {
      // The shorter the last link, the more its angle follows its neighbour: with sizes 0.25 and
      // 1, t is 0.75, so a short stub swinging about barely turns the rope's end.
      float t = 1.0f - last->LinkScaledSize() / prevSize;
      angle = Mathf::lerpAngle(angle, prev->transform()->eulerAngles().z, t);
    }
  }
  return angle;
}

void Rope::Reset() {
  cutCount = 0;
  if (!linkTemplates.empty() && linkTemplates[0])
    _linkSize = UnscaledSegmentColliderSize() * linkTemplates[0]->transform()->localScale().x;
  _linkOriginalScale = Vector3::zero();
  if (from) _originalLocalSourcePosition = Vector2(transform()->inverseTransformPoint(from->transform()->position()));
}

void Rope::Cut(RopeSegment* atSegment, bool keepLinkInFirstRope, Vector2 velocity) {
  if (cutCount >= maxCutCount) return;
  auto it = std::find_if(links.begin(), links.end(), [&](const Ref<RopeSegment>& l) { return l.get() == atSegment; });
  if (!atSegment || it == links.end()) {
    // A link that already went with another piece (or a stale contact): nothing to cut here.
    Log::warning(cat("Rope: ", gameObject()->name(), " has no such link to cut"));
    return;
  }
  // Counted only once the link is found, so a stale contact does not use up a cut.
  ++cutCount;
  // Cutting at link 3 passes 4 when the link is kept, leaving links 0 to 3 here, and passes 3
  // otherwise, which moves link 3 to the copy.
  int index = int(it - links.begin()) + (keepLinkInFirstRope ? 1 : 0);
  RopeBuilder::CutRope(this, index, velocity);
}

void Rope::SetTargetDecorator(GameObject* decorator) {
  _targetDecorator = decorator;
  UpdateDecorators();
}

void Rope::UpdateDecorators() {
  GameObject* d = _targetDecorator.get();
  if (!d) return;
  d->setActive(!links.empty());
  if (links.empty() || !links.back()) return;
  RopeSegment* last = links.back().get();
  d->setParent(last->gameObject(), true);
  Vector2 end = last->GlobalEndPosition();
  d->transform()->setPosition(Vector3(end.x, end.y, d->transform()->position().z));
  d->transform()->setLocalRotation(Quaternion::identity());
  // The inverse scale cancels the stretch inherited from the link: under a link scaled to 0.5 the
  // decorator gets 2 and keeps its width.
  float s = last->transform()->localScale().x;
  if (!(s > 0)) s = 1;
  d->transform()->setLocalScale(Vector3(1.0f / s, 1, 1));
}

void Rope::RewindRopeFromTarget(float amount, float minSize) {
  // Unparented first, since destroying the last link would destroy a decorator still hanging below
  // it.
  if (GameObject* d = _targetDecorator.get()) d->setParent(nullptr, true);
  if (links.empty()) {
    Object::destroy(gameObject());
    return;
  }
  Log::info(cat("Rewinding rope ", amount));
  // A stretched rope is left alone.
  for (size_t i = links.size() - 1; i-- > 0;) {
    if (!links[i] || !links[i + 1]) continue;
    float gap = Vector2::distance(Vector2(links[i]->transform()->position()), Vector2(links[i + 1]->transform()->position()));
    if (gap > 1.02f * _linkSize) return;
  }
  float total = Length();
  // The amount is capped by what lies above minSize: a total of 5 with minSize 1 gives at most 4.
  float e = std::min(std::max(0.0f, total - minSize), amount);
  float f = links.back() ? links.back()->LinkScaledSize() : 0.0f;
  // Read before the loop destroys this link; each new end link is then tied to the target at the
  // same anchor.
  Vector2 c = links.back() ? links.back()->NextConnectedAnchor() : Vector2::zero();
  // Whole links go first and the remainder shortens the new last one. For scales 1, 1, 0.5 and e
  // of 1.2, the 0.5 link is removed, e becomes 0.7, and the next link shrinks to 0.3.
  while (f <= e && links.size() >= 2) {
    RopeSegment* prev = links[links.size() - 2].get();
    if (to && prev) {
      auto* spring = prev->gameObject()->addComponent<SpringJoint2D>();
      spring->setConnectedBody(to.get());
      spring->setAutoConfigureConnectedAnchor(false);
      spring->setConnectedAnchor(c);
      spring->setAnchor(Vector2(1, 0));
      prev->SetNext(spring);
    }
    if (links.back()) Object::destroy(links.back()->gameObject());
    links.pop_back();
    e -= f;
    f = links.back() ? links.back()->LinkScaledSize() : 0.0f;
  }
  // A box of zero width has no shape for the physics: the last link keeps a sliver.
  constexpr float minLinkScale = 0.01f;
  if (links.back()) links.back()->SetScale(Vector3(std::max(minLinkScale, f - e), 1, 1));
  UpdateDecorators();
}

void Rope::RewindCompletely() {
  to.reset();
  for (auto& l : links)
    if (l) Object::destroy(l->gameObject());
  links.clear();
}

void Rope::RegenerateNow() {
  _cachedPhysicalLengthValid = false;
  RopeBuilder::RegenerateRope(this, false);
}
