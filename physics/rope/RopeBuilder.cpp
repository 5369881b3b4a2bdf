/*
 * Builds chains of jointed links between two points and splits finished chains in two. Extending,
 * regenerating and creating a rope all end in ExtendRopeFrom, which asks CalcLinkCount for the
 * last link's index and its fraction, then walks the line, joining each link to the body before
 * it. It works on the rope's own link list and reuses what it finds there, so that list has to be
 * empty for a fresh chain. CutRope lays nothing: it copies the whole rope and removes
 * complementary links from the two.
 */
#include "physics/rope/RopeBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Instantiate.h"
#include "physics/rope/Rigidbody2DStateCuttableRope.h"
#include "physics/rope/Rope.h"
#include "physics/rope/RopeMesh.h"
#include "physics/rope/RopeSegment.h"

using namespace engine;

namespace {

std::string bodyName(const Rigidbody2D* b) { return b ? b->gameObject()->name() : std::string("null"); }

// The point is given the body's own depth, so a depth difference cannot leak into the local x and
// y of a tilted body.
Vector2 localPointOf(Rigidbody2D* body, Vector2 world) {
  return Vector2(body->transform()->inverseTransformPoint(Vector3(world.x, world.y, body->transform()->position().z)));
}

// A new link from its template, placed under the rope.
RopeSegment* makeLink(Rope* rope, int index) {
  // Templates repeat in turn: with two of them, links 0, 1 and 2 use templates 0, 1 and 0. The
  // list must not be empty, because its size is the divisor.
  GameObject* templ = rope->linkTemplates[size_t(index) % rope->linkTemplates.size()].get();
  GameObject* obj = instantiate(templ, rope->gameObject());
  if (!obj) return nullptr;
  obj->setActive(true);
  RopeSegment* seg = obj->getComponent<RopeSegment>();
  if (!seg) seg = obj->addComponent<RopeSegment>();
  seg->Init(templ, index, rope);
  rope->links.emplace_back(seg);
  seg->SetScale(obj->transform()->localScale());
  return seg;
}

}  // namespace

JointAngleLimits2D RopeBuilder::mirroredLimits(JointAngleLimits2D limits) {
  // Limits of -30 to 60 become -60 to 30. Taking the smaller and the larger also orders limits
  // that came in reversed.
  JointAngleLimits2D m;
  m.min = std::min(-limits.min, -limits.max);
  m.max = std::max(-limits.min, -limits.max);
  return m;
}

int RopeBuilder::CalcLinkCount(Vector2 from, Vector2 to, float linkSize, float looseness, bool mustFit, float& distance,
                               float& linkFract) {
  float length = (looseness + 1.0f) * (to - from).magnitude();
  distance = length;
  linkFract = 1.0f;
  // Zero-length links would divide by zero and put NaN into the chain's poses.
  if (!(linkSize > 0) || !std::isfinite(linkSize) || !std::isfinite(length)) {
    Log::error(cat("RopeBuilder: cannot lay links of size ", linkSize, " over ", length));
    return -1;
  }
  float units = length / linkSize;
  int n = int(std::floor(units));
  float f = units - float(n);
  if (mustFit) {
    // Rounds a partial link up: 2.5 units of size 1 give n = 2 and a distance of 3, so links 0 to
    // 2 are all full size.
    distance = length + (1.0f - f) * linkSize;
    return n;
  }
  // The remainder gets a shortened link of its own: 2.5 units give last index 2 and linkFract 0.5.
  // FLT_MIN is the smallest normal float, so in effect this asks for a fraction above zero.
  if (f >= FLT_MIN) {
    linkFract = f;
    return n;
  }
  // Whole links only: 3 units give indices 0 to 2, and a zero length gives -1.
  return n - 1;
}

void RopeBuilder::ExtendRopeFrom(Rope* rope, Vector2 fromPoint, Rigidbody2D* sourceRB, Vector2 toPoint, Rigidbody2D* targetRB) {
  if (!rope || !rope->IsValid()) return;
  Vector2 dir = toPoint - fromPoint;
  float straight = dir.magnitude();
  Quaternion q = straight > 0 ? Quaternion::euler(0, 0, std::atan2(dir.y, dir.x) * Mathf::Rad2Deg) : Quaternion::identity();
  float distance = 0, fract = 1;
  // With a straight distance of 2, looseness 0.25 and link size 1, distance is 2.5, last is 2 and
  // fract is 0.5. The step is then 1 - 0.5 / 2 = 0.75, the links start at 0, 0.75 and 1.5, and the
  // half link ends at 2, on the target point.
  int last = CalcLinkCount(fromPoint, toPoint, rope->_linkSize, rope->looseness, rope->linkMustFit, distance, fract);
  // The links lie on the straight line, pushed together so that the extra length hangs as slack.
  float step = last > 0 ? rope->_linkSize - (distance - straight) / float(last) : rope->_linkSize;
  float z = rope->transform()->position().z;
  float colliderSize = rope->UnscaledSegmentColliderSize();

  Vector2 p = fromPoint;
  Rigidbody2D* prev = sourceRB;
  for (int index = 0; index <= last; ++index) {
    RopeSegment* seg = nullptr;
    bool fresh = false;
    // Links already in the list are reused by index, and only posed and joined again.
    if (index < int(rope->links.size())) {
      seg = rope->links[size_t(index)].get();
    } else {
      seg = makeLink(rope, index);
      fresh = true;
    }
    // A link that could not be made advances neither p nor prev, so the next one takes its place
    // without a gap.
    if (!seg) continue;
    GameObject* obj = seg->gameObject();
    obj->setParent(rope->gameObject(), true);
    obj->transform()->setRotation(q);
    obj->transform()->setPosition(Vector3(p.x, p.y, z));
    auto* hinge = obj->getComponent<HingeJoint2D>();
    auto* spring = obj->getComponent<SpringJoint2D>();
    // Reused links had their limits mirrored when they were made; doing it again would undo it.
    if (fresh && hinge) {
      // Seen through a mirror a hinge turns the other way; its limits must stay ordered.
      Vector3 s = obj->transform()->lossyScale();
      if (s.x * s.y < 0)
        for (HingeJoint2D* h : obj->getComponents<HingeJoint2D>()) h->setLimits(mirroredLimits(h->limits()));
    }
    if (hinge) hinge->setConnectedBody(prev);
    if (spring) {
      spring->setConnectedBody(prev);
      if (prev) spring->setConnectedAnchor(localPointOf(prev, p));
    }
    if (index == 0) {
      // Must come before the last link is shortened: in a one-link rope this is also the last
      // link, and the shortened scale would be recorded as the original.
      rope->EnsureLinkOriginalScaleSet(obj->transform()->localScale());
      if (sourceRB) {
        Vector2 a = localPointOf(sourceRB, fromPoint);
        if (hinge) hinge->setConnectedAnchor(a);
        if (spring) spring->setConnectedAnchor(a);
      }
      // With both joints present, the hinge alone holds the first link to the source.
      if (hinge && spring) {
        hinge->setEnabled(true);
        spring->setEnabled(false);
      }
    }
    if (index == last) {
      // Scaling from the recorded scale, not the current one, keeps a link that is laid twice from
      // shrinking twice.
      Vector3 o = rope->_linkOriginalScale;
      seg->SetScale(Vector3(fract * o.x, o.y, o.z));
      if (targetRB) {
        // The joint to the target is kept in seg->next, so laying the rope again redirects it and
        // adds no second one.
        AnchoredJoint2D* joint = dynamic_cast<AnchoredJoint2D*>(seg->next.get());
        if (!joint) {
          if (hinge)
            joint = obj->addComponent<HingeJoint2D>();
          else if (spring)
            joint = obj->addComponent<SpringJoint2D>();
        }
        if (joint) {
          joint->setConnectedBody(targetRB);
          joint->setAutoConfigureConnectedAnchor(false);
          joint->setConnectedAnchor(localPointOf(targetRB, toPoint));
          // The anchor is in the link's unscaled space, so it sits at the far end of a shortened
          // link too.
          joint->setAnchor(Vector2(colliderSize, 0));
          seg->SetNext(joint);
        }
      }
    }
    Vector3 advance = q * Vector3(step, 0, 0);
    p += Vector2(advance.x, advance.y);
    prev = obj->getComponent<Rigidbody2D>();
  }
  rope->UpdateDecorators();
  // RopeMesh2D derives its point count and texture scale from this length.
  rope->_originalLength = rope->PhysicalLength();
}

void RopeBuilder::ExtendRope(Rope* rope, Vector2 toPoint, Rigidbody2D* targetRB) {
  if (!rope) return;
  if (!rope->links.empty() && rope->links.back()) {
    RopeSegment* last = rope->links.back().get();
    ExtendRopeFrom(rope, rope->CurrentGlobalTargetPosition(), last->getComponent<Rigidbody2D>(), toPoint, targetRB);
  } else {
    Vector2 source(rope->transform()->transformPoint(Vector3(rope->_originalLocalSourcePosition.x,
                                                             rope->_originalLocalSourcePosition.y, 0)));
    ExtendRopeFrom(rope, source, rope->from.get(), toPoint, targetRB);
  }
}

void RopeBuilder::RegenerateRope(Rope* rope, bool forceRebuild) {
  if (!rope) return;
  if (!rope->from || !rope->to) {
    Log::error(cat("Rope missing endpoint, from ", bodyName(rope->from.get()), " to ", bodyName(rope->to.get())));
    return;
  }
  Vector2 fromPos(rope->from->transform()->position());
  Vector2 toPos(rope->to->transform()->position());
  rope->Reset();
  for (auto& l : rope->links)
    if (l) Object::destroy(l->gameObject());
  // ExtendRopeFrom would otherwise reuse the destroyed links by index.
  rope->links.clear();
  ExtendRopeFrom(rope, fromPos, rope->from.get(), toPos, rope->to.get());
}

Rope* RopeBuilder::CreateRope(const std::string& id, const TypeInfo& ropeType, const std::vector<Ref<GameObject>>& linkTemplates,
                              Vector2 sourcePos, Rigidbody2D* sourceRB, Vector2 targetPos, Rigidbody2D* targetRB) {
  GameObject* obj = GameObject::create(cat(ropeType.name(), "_", id));
  auto* rope = dynamic_cast<Rope*>(obj->addComponent(ropeType));
  // The type is chosen at run time and may not derive from Rope; the new object is then removed
  // again.
  if (!rope) {
    Log::error(cat("RopeBuilder: ", ropeType.name(), " is not a rope"));
    Object::destroy(obj);
    return nullptr;
  }
  rope->from = sourceRB;
  rope->to = targetRB;
  rope->linkTemplates = linkTemplates;
  rope->Reset();
  ExtendRopeFrom(rope, sourcePos, sourceRB, targetPos, targetRB);
  return rope;
}

void RopeBuilder::CutRope(Rope* rope, int atIndex, Vector2 velocity) {
  if (!rope) return;
  int n = int(rope->links.size());
  // A rope without links has nothing to split, and an index beyond the chain means nothing.
  if (n == 0 || atIndex < 0 || atIndex > n) return;
  // The copy is made before anything changes, so it starts with the full chain and the old endU.
  GameObject* copyObj = instantiate(rope->gameObject(), rope->gameObject()->parent());
  Rope* second = copyObj ? copyObj->getComponent<Rope>() : nullptr;
  if (!second) return;

  // Cutting 10 links at index 4 with a range of 0 to 1 gives u = 0.4: this rope keeps 0 to 0.4 and
  // the copy takes 0.4 to 1. It must be set before ReInit, which reads the range.
  float u = rope->startU + (float(atIndex) / float(n)) * (rope->endU - rope->startU);
  rope->endU = u;
  second->startU = u;

  if (auto* recorder = rope->getComponent<Rigidbody2DStateCuttableRope>()) {
    if (auto* copyRecorder = copyObj->getComponent<Rigidbody2DStateCuttableRope>()) {
      recorder->AddSibling(copyRecorder);
      copyRecorder->originalInstance = false;
    }
  }

  // For 10 links cut at 4, the copy loses links 0 to 3 and this rope loses 4 to 9. They are
  // gathered before the lists are trimmed.
  std::vector<Ref<RopeSegment>> doomed;
  for (int i = 0; i < atIndex && i < int(second->links.size()); ++i) doomed.push_back(second->links[size_t(i)]);
  for (int i = atIndex; i < n; ++i) doomed.push_back(rope->links[size_t(i)]);
  auto push = [&](RopeSegment* seg) {
    if (!seg) return;
    if (auto* rb = seg->getComponent<Rigidbody2D>()) rb->addForce(velocity);
  };
  // Only the two links beside the cut are pushed. A cut at 0 or at n leaves one piece without
  // links, hence the bounds checks.
  if (atIndex > 0) push(rope->links[size_t(atIndex - 1)].get());
  if (atIndex < int(second->links.size())) push(second->links[size_t(atIndex)].get());

  rope->links.resize(size_t(atIndex));
  second->links.erase(second->links.begin(), second->links.begin() + std::min<size_t>(size_t(atIndex), second->links.size()));
  for (auto& d : doomed)
    if (d) Object::destroy(d->gameObject());
  // The copy shares the first piece's mesh until both are made anew.
  if (auto* mesh = rope->getComponent<RopeMesh>()) mesh->ReInit();
  if (auto* mesh = second->getComponent<RopeMesh>()) mesh->ReInit();
}
