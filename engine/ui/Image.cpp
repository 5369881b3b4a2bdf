/*
 * Builds a sprite's mesh according to imageType: one quad, a bordered grid of up to nine quads, or
 * the part of the sprite that fillAmount uncovers. Sizes in sprite pixels become canvas units
 * through pixelsPerUnit. The quad and the fill cover only the sprite's trimmed part, placed where
 * it sits in the full rectangle, and they alone honour preserveAspect. Without a sprite the
 * rectangle is drawn in plain colour, and a fill still applies.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TW_REGISTER(Image) {
  r.field("sprite", &Image::sprite);
  r.field("imageType", &Image::imageType);
  r.field("preserveAspect", &Image::preserveAspect);
  r.field("fillCenter", &Image::fillCenter);
  r.field("fillMethod", &Image::fillMethod);
  // Goes through the setter, unlike the plain fields, so a reflected write is clamped too.
  r.property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
  r.field("fillOrigin", &Image::fillOrigin);
  r.field("fillClockwise", &Image::fillClockwise);
  r.field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

void Image::setFillAmount(float f) { _fillAmount = Mathf::clamp01(f); }

std::shared_ptr<Texture> Image::mainTexture() const { return sprite ? sprite->texture() : nullptr; }

float Image::pixelsPerUnit() const {
  float ref = 100.0f;
  if (Canvas* c = canvas()) ref = c->referencePixelsPerUnit;
  float ppu = sprite ? sprite->pixelsPerUnit() : 100.0f;
  // Sprite pixels per canvas unit: a sprite at 200 on a canvas at 100 gives 2, so 400 pixels span
  // 200 units.
  return ref > 0.0f ? ppu / ref : 1.0f;
}

float Image::preferredWidth() const {
  if (!sprite) return 0.0f;
  // Only the borders have a fixed size here, so they alone make up the preferred width: 12 + 12
  // pixels at a ratio of 1 ask for 24.
  if (imageType == Type::Sliced || imageType == Type::Tiled) return (sprite->border.x + sprite->border.z) / pixelsPerUnit();
  return sprite->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
  if (!sprite) return 0.0f;
  if (imageType == Type::Sliced || imageType == Type::Tiled) return (sprite->border.y + sprite->border.w) / pixelsPerUnit();
  return sprite->rect().height / pixelsPerUnit();
}

bool Image::setNativeSize() {
  RectTransform* rt = rectTransform();
  if (!sprite || !rt) return false;
  float ppu = pixelsPerUnit();
  // The anchors are brought together first, because sizeDelta equals the size only when they
  // coincide.
  rt->setAnchorMax(rt->anchorMin());
  rt->setSizeDelta(sprite->rect().size() / ppu);
  return true;
}

Rect Image::drawingRect() const {
  Rect r = drawRect();
  if (!sprite || !preserveAspect || r.width <= 0.0f || r.height <= 0.0f) return r;
  Vector2 s = sprite->rect().size();
  if (s.x <= 0.0f || s.y <= 0.0f) return r;
  Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
  float spriteRatio = s.x / s.y, rectRatio = r.width / r.height;
  // Shrinks the side that is too long and splits the freed room by the pivot: a square sprite in a
  // 200 by 100 rectangle becomes 100 wide and, with pivot 0.5, moves right by 50.
  if (spriteRatio > rectRatio) {
    float old = r.height;
    r.height = r.width / spriteRatio;
    r.y += (old - r.height) * pivot.y;
  } else {
    float old = r.width;
    r.width = r.height * spriteRatio;
    r.x += (old - r.width) * pivot.x;
  }
  return r;
}

void Image::onPopulateMesh(VertexHelper& vh) {
  vh.clear();
  if (!sprite) {
    Rect r = drawRect();
    if (imageType == Type::Filled && _fillAmount <= 0.0f) return;
    if (imageType == Type::Filled) filled(vh, r);
    else vh.addRect(r.xMin(), r.yMin(), r.xMax(), r.yMax(), _color, {0, 0}, {1, 1});
    return;
  }
  switch (imageType) {
    case Type::Simple: simple(vh, drawingRect()); break;
    case Type::Sliced:
    case Type::Tiled: sliced(vh, drawRect()); break;
    case Type::Filled: filled(vh, drawingRect()); break;
  }
}

namespace {
struct SpriteUV {
  Vector2 min, max;  // uvs of the trimmed part
  // The trimmed part as fractions of the full rectangle.
  float l = 0, b = 0, r = 1, t = 1;
};

SpriteUV spriteUV(const Sprite* s) {
  SpriteUV out;
  out.max = {1, 1};
  if (!s || !s->texture()) return out;
  float tw = float(s->texture()->width()), th = float(s->texture()->height());
  Rect tr = s->textureRect(), full = s->rect();
  out.min = {tr.xMin() / tw, tr.yMin() / th};
  out.max = {tr.xMax() / tw, tr.yMax() / th};
  if (full.width > 0.0f && full.height > 0.0f) {
    // A sprite 100 wide whose trimmed part runs from 10 to 90 gives l = 0.1 and r = 0.9.
    out.l = (tr.xMin() - full.xMin()) / full.width;
    out.b = (tr.yMin() - full.yMin()) / full.height;
    out.r = (tr.xMax() - full.xMin()) / full.width;
    out.t = (tr.yMax() - full.yMin()) / full.height;
  }
  return out;
}
}  // namespace

void Image::simple(VertexHelper& vh, Rect r) const {
  SpriteUV s = spriteUV(sprite.get());
  vh.addRect(r.xMin() + r.width * s.l, r.yMin() + r.height * s.b, r.xMin() + r.width * s.r, r.yMin() + r.height * s.t,
             _color, s.min, s.max);
}

// Needs a sprite: onPopulateMesh deals with a null one before it gets here.
void Image::sliced(VertexHelper& vh, Rect r) const {
  Texture* tex = sprite->texture().get();
  if (!tex) return;
  float tw = float(tex->width()), th = float(tex->height());
  Rect full = sprite->rect();
  Vector4 border = sprite->border;
  // A larger multiplier makes the borders thinner on screen.
  float ppu = pixelsPerUnit() * pixelsPerUnitMultiplier;
  if (ppu <= 0.0f) ppu = 1.0f;
  // Borders in canvas units, shrunk together when the rectangle is smaller than both.
  float bl = border.x / ppu, bb = border.y / ppu, br = border.z / ppu, bt = border.w / ppu;
  // Borders of 30 and 10 in a width of 20 are halved to 15 and 5. Their uvs stay as they were, so
  // the border art is squeezed and not cropped.
  if (bl + br > r.width && bl + br > 0.0f) {
    float k = r.width / (bl + br);
    bl *= k;
    br *= k;
  }
  if (bb + bt > r.height && bb + bt > 0.0f) {
    float k = r.height / (bb + bt);
    bb *= k;
    bt *= k;
  }
  // Grid lines from left to right and bottom to top; us and vs hold the texture coordinate of the
  // line at the same index.
  float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
  float us[4] = {full.xMin() / tw, (full.xMin() + border.x) / tw, (full.xMax() - border.z) / tw, full.xMax() / tw};
  float vs[4] = {full.yMin() / th, (full.yMin() + border.y) / th, (full.yMax() - border.w) / th, full.yMax() / th};
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (x == 1 && y == 1 && !fillCenter) continue;
      // Skips empty cells, such as those of a missing border or a middle that shrunken borders
      // have used up.
      if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
      vh.addRect(xs[x], ys[y], xs[x + 1], ys[y + 1], _color, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
    }
}

void Image::filled(VertexHelper& vh, Rect r) const {
  if (_fillAmount <= 0.0f) return;
  SpriteUV s = sprite ? spriteUV(sprite.get()) : SpriteUV{{0, 0}, {1, 1}};
  if (sprite) {
    r = Rect::minMaxRect(r.xMin() + r.width * s.l, r.yMin() + r.height * s.b, r.xMin() + r.width * s.r,
                         r.yMin() + r.height * s.t);
  }
  // A point in the unit square of the rectangle, as a vertex.
  auto vert = [&](Vector2 n) {
    // Position and uv come from the same fraction, so a partial fill crops the sprite instead of
    // squashing it.
    return UIVertex{{r.xMin() + r.width * n.x, r.yMin() + r.height * n.y, 0.0f}, _color,
                    Vector2::lerpUnclamped(s.min, s.max, 0.0f) + Vector2::scale(s.max - s.min, n)};
  };
  float f = _fillAmount;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Vector2 lo{0, 0}, hi{1, 1};
    bool fromEnd = fillOrigin == 1;
    // Moves one edge only: at 0.25 the fill spans 0 to 0.25, or 0.75 to 1 from the far end.
    if (fillMethod == FillMethod::Horizontal) (fromEnd ? lo.x : hi.x) = fromEnd ? 1.0f - f : f;
    else (fromEnd ? lo.y : hi.y) = fromEnd ? 1.0f - f : f;
    UIVertex q[4] = {vert(lo), vert({lo.x, hi.y}), vert(hi), vert({hi.x, lo.y})};
    vh.addUIVertexQuad(q);
    return;
  }
  // Radial fills: a fan from the centre over the part of the square the sweep covers.
  Vector2 center;
  float inward = 0.0f, sweep = 360.0f;
  // Wraps any origin into 0 to 3, negatives included: -1 becomes 3.
  int o = ((fillOrigin % 4) + 4) % 4;
  if (fillMethod == FillMethod::Radial360) {
    // Start angles in degrees, counterclockwise from the right: bottom, right, top, left.
    static const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    center = {0.5f, 0.5f};
    inward = starts[o];
  } else if (fillMethod == FillMethod::Radial180) {
    // Midpoints of the bottom, left, top and right edges; normals holds the angle from each into
    // the rectangle.
    static const Vector2 centers[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
    static const float normals[4] = {90.0f, 0.0f, -90.0f, 180.0f};
    center = centers[o];
    inward = normals[o];
    sweep = 180.0f;
  } else {
    // Bottom left, top left, top right and bottom right, each with the angle of its inward
    // diagonal.
    static const Vector2 centers[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    static const float normals[4] = {45.0f, -45.0f, -135.0f, 135.0f};
    center = centers[o];
    inward = normals[o];
    sweep = 90.0f;
  }
  float dir = fillClockwise ? -1.0f : 1.0f;
  // Backs off half a sweep from the inward direction: a clockwise quarter from the bottom left
  // starts at 45 + 45 = 90 degrees and ends at 0.
  float start = sweep >= 360.0f ? inward : inward - dir * sweep * 0.5f;
  float amount = sweep * f;
  auto rayExit = [&](float degrees) {
    Vector2 d{std::cos(degrees * Mathf::Deg2Rad), std::sin(degrees * Mathf::Deg2Rad)};
    float t = 1e9f;
    // Takes the nearest side the ray heads for. The thresholds ignore a rounding-sized component,
    // which for a centre lying on a side could otherwise give a distance of 0 and collapse the
    // point onto the centre.
    if (d.x > 1e-6f) t = std::min(t, (1.0f - center.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -center.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - center.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -center.y / d.y);
    return center + d * t;
  };
  // Outline points of the fan, each paired with the degrees swept to reach it.
  std::vector<std::pair<float, Vector2>> rim;
  rim.push_back({0.0f, rayExit(start)});
  static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (Vector2 c : corners) {
    Vector2 d = c - center;
    // For quarter fills one corner is the centre itself and has no direction.
    if (d.sqrMagnitude() < 1e-8f) continue;
    float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    // Degrees from the start in the sweep's direction. A clockwise half of Radial360 from the
    // bottom meets the bottom left at 45 and the top left at 135; the other corners lie beyond 180
    // and are dropped, as are those matching either end.
    float along = Mathf::repeat((a - start) * dir, 360.0f);
    if (along > 1e-4f && along < amount - 1e-4f) rim.push_back({along, c});
  }
  // Corners were visited in a fixed order, so they are sorted by sweep; the start point stays
  // first and the end point is added afterwards.
  std::sort(rim.begin() + 1, rim.end(), [](auto& a, auto& b) { return a.first < b.first; });
  rim.push_back({amount, rayExit(start + dir * amount)});
  int c0 = vh.currentVertCount();
  vh.addVert(vert(center));
  for (auto& p : rim) vh.addVert(vert(p.second));
  // Rim vertices follow the centre at c0 + 1 onwards, and each neighbouring pair makes a triangle:
  // 4 points give 3.
  for (size_t i = 1; i + 1 < rim.size() + 1; ++i) {
    int a = c0 + int(i), b = c0 + int(i) + 1;
    // Swapping two vertices keeps the winding the same whichever way the sweep runs.
    if (fillClockwise) vh.addTriangle(c0, b, a);
    else vh.addTriangle(c0, a, b);
  }
}

}  // namespace engine
