/*
 * Turns the sprite into a textured quad in local space and either measures it in the world or
 * queues it for drawing. bounds() and submit() both take their corners from quadOf(), so the
 * measured box follows the trimmed, mirrored quad that is drawn. The quad is computed afresh on
 * each call, so changes to the public fields need no notification.
 */
#include "engine/render/SpriteRenderer.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/render/RenderQueue.h"

namespace engine {

// The tint goes through its getter and setter because its member is private; the others are bound
// directly.
TW_REGISTER(SpriteRenderer) {
  r.field("sprite", &SpriteRenderer::sprite);
  r.property("color", &SpriteRenderer::color, &SpriteRenderer::setColor);
  r.field("flipX", &SpriteRenderer::flipX);
  r.field("flipY", &SpriteRenderer::flipY);
  r.field("drawMode", &SpriteRenderer::drawMode);
}

namespace {
// Local corners (lo, hi) of the drawn part and its texture coordinates.
struct Quad {
  Vector2 lo, hi, uv0, uv1;
};

// For a 100 x 100 rect at the origin, trimmed to (20, 10, 40, 80), with a centred pivot and 100
// pixels per unit, lo is (-0.3, -0.4) and hi is (0.1, 0.4). flipX negates x to 0.3 and -0.1 while
// the texture coordinates stay with their corners, which mirrors the picture. After a flip lo may
// therefore exceed hi.
Quad quadOf(const Sprite& s, bool flipX, bool flipY) {
  Rect full = s.rect(), tr = s.textureRect();
  float ppu = s.pixelsPerUnit();
  Quad q;
  q.lo = (tr.position() - full.position() - Vector2::scale(s.pivot(), full.size())) / ppu;
  q.hi = q.lo + tr.size() / ppu;
  float tw = float(s.texture()->width()), th = float(s.texture()->height());
  q.uv0 = {tr.x / tw, tr.y / th};
  q.uv1 = {tr.xMax() / tw, tr.yMax() / th};
  if (flipX) {
    q.lo.x = -q.lo.x;
    q.hi.x = -q.hi.x;
  }
  if (flipY) {
    q.lo.y = -q.lo.y;
    q.hi.y = -q.hi.y;
  }
  return q;
}
}  // namespace

Bounds SpriteRenderer::bounds() const {
  Transform* t = transform();
  Bounds b(t->position(), Vector3::zero());
  if (!sprite) return b;
  Quad q = quadOf(*sprite, flipX, flipY);
  const Matrix4x4& m = t->localToWorldMatrix();
  // Starts at one corner with no size, so that the object's position is not drawn into the box
  // when the quad lies away from it. All four corners are needed because a rotation can make any
  // of them the outermost.
  b = Bounds(m.multiplyPoint3x4(Vector3(q.lo)), Vector3::zero());
  b.encapsulate(m.multiplyPoint3x4(Vector3(q.hi.x, q.lo.y, 0)));
  b.encapsulate(m.multiplyPoint3x4(Vector3(q.hi)));
  b.encapsulate(m.multiplyPoint3x4(Vector3(q.lo.x, q.hi.y, 0)));
  return b;
}

void SpriteRenderer::submit(RenderQueue& queue) {
  if (!sprite || !sprite->texture()) return;
  Quad q = quadOf(*sprite, flipX, flipY);
  Color c = _color * materialColor();
  DrawCommand cmd;
  cmd.sortingLayer = sortingLayerValue();
  cmd.order = sortingOrder;
  cmd.texture = sprite->texture();
  cmd.blend = materialBlend();
  cmd.vertices = {{q.lo, c, q.uv0},
                  {{q.hi.x, q.lo.y}, c, {q.uv1.x, q.uv0.y}},
                  {q.hi, c, q.uv1},
                  {{q.lo.x, q.hi.y}, c, {q.uv0.x, q.uv1.y}}};
  // Mirroring one axis turns the winding; the rasterizer draws both windings alike.
  cmd.indices = {0, 1, 2, 0, 2, 3};
  // The vertices stay in local space; the command carries the matrix that places them.
  cmd.transform = transform()->localToWorldMatrix();
  queue.submitWorld(std::move(cmd), gameObject()->layer(), gameObject());
}

}  // namespace engine
