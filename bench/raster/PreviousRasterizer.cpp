// A copy of the engine rasterizer before it was made fast (see PreviousRasterizer.h).
#include "raster/PreviousRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"

namespace previous_raster {

using namespace engine;

namespace {

// Integer pixel bounds [x0, x1) x [y0, y1) of the pixels whose centres lie in the rectangle.
struct PixelBox {
  // The upper bounds are exclusive. Clamping or intersecting can leave x0 above x1, which is why
  // empty() tests with >= and not for equality.
  int x0, y0, x1, y1;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Pixel i has its centre at i + 0.5, so ceil(v - 0.5) is the first pixel whose centre is at or
// past the edge. An edge at 2.5 gives 2 on either side: pixel 2 belongs to the rectangle starting
// there and not to the one ending there, so touching rectangles share no pixel. The result is cut
// to the target.
PixelBox boxOf(const Rect& r, int scale, int w, int h) {
  auto edge = [scale](float v) { return int(std::ceil(v * float(scale) - 0.5f)); };
  PixelBox b{edge(r.x), edge(r.y), edge(r.xMax()), edge(r.yMax())};
  b.x0 = std::max(b.x0, 0);
  b.y0 = std::max(b.y0, 0);
  b.x1 = std::min(b.x1, w);
  b.y1 = std::min(b.y1, h);
  return b;
}

// Boxes that do not overlap give an inverted box, so callers test empty() before using it.
PixelBox intersect(PixelBox a, PixelBox b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Texture access for one batch.
struct Sampler {
  // Borrowed pointer to four bytes per texel with the top row first; at() turns the bottom-up y
  // into that order.
  const uint8_t* px = nullptr;
  int w = 1, h = 1;
  bool repeat = false;
  bool bilinear = false;

  // The remainder of a negative number is negative in C++, so the width is added and the remainder
  // taken again: with w = 4, x = -1 gives -1, then 3.
  int wrapX(int x) const { return repeat ? ((x % w) + w) % w : std::clamp(x, 0, w - 1); }
  int wrapY(int y) const { return repeat ? ((y % h) + h) % h : std::clamp(y, 0, h - 1); }
  // Texel at (x, y) from the bottom-left.
  const uint8_t* at(int x, int y) const { return px + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4; }

  // The floating-point lookup, with results in 0..1. drawTriangle uses it for bilinear textures
  // when the colour varies or lies outside 0..1; flatSpan uses sampleFixed instead.
  void sample(float u, float v, float out[4]) const {
    if (!bilinear) {
      const uint8_t* t = at(wrapX(int(std::floor(u * w))), wrapY(int(std::floor(v * h))));
      for (int i = 0; i < 4; ++i) out[i] = t[i] * (1.0f / 255.0f);
      return;
    }
    // Texel centres lie at half positions, hence the 0.5. With w = 4 and u = 0.5, fx is 1.5, so
    // texels 1 and 2 mix half and half.
    float fx = u * w - 0.5f, fy = v * h - 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float ax = fx - x0f, ay = fy - y0f;
    int x0 = int(x0f), y0 = int(y0f);
    // Each neighbour wraps on its own, so at the border a repeating texture mixes its last texel
    // with its first, and a clamped one mixes the border texel with itself.
    int xa = wrapX(x0), xb = wrapX(x0 + 1), ya = wrapY(y0), yb = wrapY(y0 + 1);
    const uint8_t* t00 = at(xa, ya);
    const uint8_t* t10 = at(xb, ya);
    const uint8_t* t01 = at(xa, yb);
    const uint8_t* t11 = at(xb, yb);
    for (int i = 0; i < 4; ++i) {
      float lo = t00[i] + (t10[i] - t00[i]) * ax;
      float hi = t01[i] + (t11[i] - t01[i]) * ax;
      out[i] = (lo + (hi - lo) * ay) * (1.0f / 255.0f);
    }
  }
};

// The cast truncates towards zero, so negative fractions need one less: -0.3 becomes 0, which is
// above it, and the result is -1. The value must fit an int.
inline int fastFloor(float v) {
  int i = int(v);
  return v < float(i) ? i - 1 : i;
}

inline uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// x / 255 rounded, for x in 0..65025.
inline int div255(int x) {
  // Adding 128 rounds, and adding x >> 8 corrects the division by 256 to one by 255. For 65025:
  // 65153 + 254 = 65407, and the shift gives 255.
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Bilinear sample in integers (weights in 1/256 steps) into out[4], 0..255.
inline void sampleFixed(const Sampler& s, float u, float v, int out[4]) {
  // The low 8 bits are the weight and the rest is the texel index. For a width of 4, u = 0.5 gives
  // 384: texel 1, weight 128. Negative values work too, as the shift rounds down: -64 gives texel
  // -1, weight 192.
  int fx = fastFloor((u * float(s.w) - 0.5f) * 256.0f), fy = fastFloor((v * float(s.h) - 0.5f) * 256.0f);
  int ax = fx & 255, ay = fy & 255;
  int x0 = fx >> 8, y0 = fy >> 8;
  int xa = s.wrapX(x0), xb = s.wrapX(x0 + 1), ya = s.wrapY(y0), yb = s.wrapY(y0 + 1);
  const uint8_t* t00 = s.at(xa, ya);
  const uint8_t* t10 = s.at(xb, ya);
  const uint8_t* t01 = s.at(xa, yb);
  const uint8_t* t11 = s.at(xb, yb);
  for (int k = 0; k < 4; ++k) {
    // The two weights of each step sum to 256, so the final sum is scaled by 65536; 32768 is half
    // of that and rounds the shift.
    int lo = t00[k] * (256 - ax) + t10[k] * ax;
    int hi = t01[k] * (256 - ax) + t11[k] * ax;
    out[k] = (lo * (256 - ay) + hi * ay + 32768) >> 16;
  }
}

// One colour over a row, textured or not, in integers: the common case of sprites and UI
// quads.
void flatSpan(uint8_t* d, int count, const int c[4], const Sampler* tex, float u, float du, float w, float dw,
              BlendMode mode) {
  // Here w is the vertical texture coordinate, not a width. The steps sit in the loop header so
  // that a skipped pixel still advances the pointer and both coordinates.
  for (int i = 0; i < count; ++i, d += 4, u += du, w += dw) {
    int sr = c[0], sg = c[1], sb = c[2], sa = c[3];
    if (tex) {
      int t[4];
      if (tex->bilinear) {
        sampleFixed(*tex, u, w, t);
      } else {
        const uint8_t* p = tex->at(tex->wrapX(fastFloor(u * tex->w)), tex->wrapY(fastFloor(w * tex->h)));
        t[0] = p[0];
        t[1] = p[1];
        t[2] = p[2];
        t[3] = p[3];
      }
      // A fully transparent texel leaves the pixel as it is, so the tint need not be computed.
      if (t[3] == 0) continue;
      sr = div255(sr * t[0]);
      sg = div255(sg * t[1]);
      sb = div255(sb * t[2]);
      sa = div255(sa * t[3]);
    }
    if (sa == 0) continue;
    if (mode == BlendMode::Additive) {
      // The colour sums can pass 255 and are capped. The opacity cannot, since it only gains a
      // share of what is left: 128 onto 100 adds 78 and gives 178.
      d[0] = uint8_t(std::min(255, d[0] + div255(sr * sa)));
      d[1] = uint8_t(std::min(255, d[1] + div255(sg * sa)));
      d[2] = uint8_t(std::min(255, d[2] + div255(sb * sa)));
      d[3] = uint8_t(d[3] + div255(sa * (255 - d[3])));
    } else if (sa == 255) {
      d[0] = uint8_t(sr);
      d[1] = uint8_t(sg);
      d[2] = uint8_t(sb);
      d[3] = 255;
    } else if (d[3] == 255) {
      // Over an opaque pixel the opacity stays 255 and is not written. The weights sum to 255,
      // which keeps the sum within the range of div255: 200 at opacity 128 over 100 gives 38300,
      // then 150.
      int keep = 255 - sa;
      d[0] = uint8_t(div255(sr * sa + d[0] * keep));
      d[1] = uint8_t(div255(sg * sa + d[1] * keep));
      d[2] = uint8_t(div255(sb * sa + d[2] * keep));
    } else {
      // Over a translucent pixel the colours mix by both opacities.
      int keep = div255(d[3] * (255 - sa));
      // The opacity oa is above 0 because sa is, so the divisions hold. With sa and d[3] both 128,
      // keep is 64 and oa is 192; colour 200 over 100 becomes 32096 / 192 = 167.
      int oa = sa + keep;
      d[0] = uint8_t((sr * sa + d[0] * keep + oa / 2) / oa);
      d[1] = uint8_t((sg * sa + d[1] * keep + oa / 2) / oa);
      d[2] = uint8_t((sb * sa + d[2] * keep + oa / 2) / oa);
      d[3] = uint8_t(oa);
    }
  }
}

// Blends a straight-alpha colour (0..1, sa > 0) onto a framebuffer pixel.
inline void blend(uint8_t* d, float r, float g, float b, float sa, BlendMode mode) {
  // An opaque source replaces the pixel without reading it; toByte clamps colours outside 0..1.
  if (sa >= 1.0f && mode == BlendMode::Alpha) {
    d[0] = toByte(r);
    d[1] = toByte(g);
    d[2] = toByte(b);
    d[3] = 255;
    return;
  }
  const float k = 1.0f / 255.0f;
  float da = d[3] * k;
  if (mode == BlendMode::Additive) {
    d[0] = toByte(d[0] * k + r * sa);
    d[1] = toByte(d[1] * k + g * sa);
    d[2] = toByte(d[2] * k + b * sa);
    d[3] = toByte(da + sa * (1.0f - da));
    return;
  }
  float keep = 1.0f - sa;
  if (d[3] == 255) {
    d[0] = toByte(r * sa + d[0] * k * keep);
    d[1] = toByte(g * sa + d[1] * k * keep);
    d[2] = toByte(b * sa + d[2] * k * keep);
    return;
  }
  float oa = sa + da * keep;
  // Carries the factor 1/255 so that the stored bytes can be used directly. The division by oa
  // turns the weighted sum back into a straight-alpha colour.
  float under = da * keep * k;
  d[0] = toByte((r * sa + d[0] * under) / oa);
  d[1] = toByte((g * sa + d[1] * under) / oa);
  d[2] = toByte((b * sa + d[2] * under) / oa);
  d[3] = toByte(oa);
}

struct Point {
  float x, y;
};

// Whether pixels exactly on the edge a->b belong to a counter-clockwise triangle (y up):
// its top edges (going left) and left edges (going down) do, so shared edges draw once.
inline bool ownsEdge(Point a, Point b) { return b.y < a.y || (b.y == a.y && b.x < a.x); }

// Turns the corners into pixel coordinates, makes the winding counter-clockwise, then finds one
// span of covered pixels per row. A row goes to flatSpan when the triangle has a single colour
// within 0..1, otherwise through the float loop and blend.
void drawTriangle(uint8_t* fb, int fbW, int fbH, PixelBox clip, const Vertex2D& va, const Vertex2D& vb,
                  const Vertex2D& vc, float scale, const Sampler* tex, BlendMode mode) {
  Point p[3] = {{va.position.x * scale, va.position.y * scale},
                {vb.position.x * scale, vb.position.y * scale},
                {vc.position.x * scale, vc.position.y * scale}};
  const Vertex2D* v[3] = {&va, &vb, &vc};
  float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
  // Written as a negated comparison so that a NaN area is rejected along with a degenerate one;
  // the area is divided by later.
  if (!(std::abs(area) > 1e-12f)) return;
  if (area < 0) {
    // Exchanging two corners reverses the winding. Positions and vertices are swapped together so
    // that each corner keeps its own colour and texture coordinates.
    std::swap(p[1], p[2]);
    std::swap(v[1], v[2]);
    area = -area;
  }
  float minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
  float minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
  // The extra 1 makes the upper bounds exclusive while keeping a pixel whose centre lies exactly
  // on the maximum; the edge test decides about it.
  PixelBox box{int(std::ceil(minX - 0.5f)), int(std::ceil(minY - 0.5f)), int(std::ceil(maxX - 0.5f)) + 1,
               int(std::ceil(maxY - 0.5f)) + 1};
  box = intersect(box, clip);
  if (box.empty()) return;

  // Edge i is opposite vertex i: e_i(x, y) = A x + B y + C, positive inside (for the
  // attribute planes).
  float A[3], B[3], C[3];
  // Coverage uses the same edge measured from its lower vertex, so that two triangles sharing
  // an edge compute exactly opposite values and no pixel along it is missed or drawn twice.
  float EA[3], EB[3], EX[3], EY[3];
  bool own[3];
  for (int i = 0; i < 3; ++i) {
    Point a = p[(i + 1) % 3], b = p[(i + 2) % 3];
    A[i] = -(b.y - a.y);
    B[i] = b.x - a.x;
    C[i] = -(A[i] * a.x + B[i] * a.y);
    own[i] = ownsEdge(a, b);
    // Ordering the ends by x, then y, makes both triangles of a shared edge start from the same
    // point; the sign then restores each one's own direction.
    bool forward = a.x < b.x || (a.x == b.x && a.y < b.y);
    Point o = forward ? a : b, q = forward ? b : a;
    float sign = forward ? 1.0f : -1.0f;
    EA[i] = -(q.y - o.y);
    EB[i] = q.x - o.x;
    EX[i] = o.x;
    EY[i] = o.y;
    EA[i] *= sign;
    EB[i] *= sign;
  }
  auto edge = [&](int i, float cx, float cy) { return EA[i] * (cx - EX[i]) + EB[i] * (cy - EY[i]); };
  auto inside = [&](float cx, float cy) {
    for (int i = 0; i < 3; ++i) {
      float e = edge(i, cx, cy);
      if (!(e > 0 || (e == 0 && own[i]))) return false;
    }
    return true;
  };
  // Attribute planes: value = gx * x + gy * y + g0, from the barycentric weights e_i / area.
  float gx[6], gy[6], g0[6];
  float inv = 1.0f / area;
  for (int k = 0; k < 6; ++k) {
    float a[3];
    for (int i = 0; i < 3; ++i) {
      const Vertex2D& s = *v[i];
      const float vals[6] = {s.color.r, s.color.g, s.color.b, s.color.a, s.uv.x, s.uv.y};
      a[i] = vals[k];
    }
    // The weight of vertex i is e_i / area, so the planes are sums of the edge coefficients. gx is
    // also the change from one pixel to the next, which the row loops add.
    gx[k] = (A[0] * a[0] + A[1] * a[1] + A[2] * a[2]) * inv;
    gy[k] = (B[0] * a[0] + B[1] * a[1] + B[2] * a[2]) * inv;
    g0[k] = (C[0] * a[0] + C[1] * a[1] + C[2] * a[2]) * inv;
  }
  bool flat = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
  const Color& c0 = v[0]->color;
  // Bytes cannot hold a colour above 1, so such colours take the float path: red 2 times a texel
  // of 0.5 gives 1, whereas clamping first would give 0.5.
  bool inRange = c0.r >= 0 && c0.r <= 1 && c0.g >= 0 && c0.g <= 1 && c0.b >= 0 && c0.b <= 1 && c0.a >= 0 && c0.a <= 1;
  bool integer = flat && inRange;
  int flatColor[4] = {toByte(c0.r), toByte(c0.g), toByte(c0.b), toByte(c0.a)};
  const float k255 = 1.0f / 255.0f;

  for (int y = box.y0; y < box.y1; ++y) {
    float cy = float(y) + 0.5f;
    // The span of the row inside all three edges, found from the edges, then settled on
    // the exact rule at its two ends.
    float lo = float(box.x0), hi = float(box.x1);
    bool empty = false;
    for (int i = 0; i < 3; ++i) {
      // On this row the edge is zero at cx = EX - rest / EA; subtracting 0.5 turns the centre into
      // a pixel index. A positive EA bounds the span on the left, a negative one on the right, and
      // a horizontal edge accepts or rejects the whole row.
      float rest = EB[i] * (cy - EY[i]);
      if (EA[i] > 0) lo = std::max(lo, EX[i] - rest / EA[i] - 0.5f);
      else if (EA[i] < 0) hi = std::min(hi, EX[i] - rest / EA[i] - 0.5f + 1.0f);
      else if (rest < 0 || (rest == 0 && !own[i])) empty = true;
    }
    if (empty || lo >= hi + 1.0f) continue;
    // The estimate is widened by a pixel on both sides and trimmed with inside(), so rounding in
    // the division does not decide coverage. A triangle's row is one unbroken run, so testing its
    // ends is enough.
    int x0 = std::max(box.x0, int(std::floor(lo)) - 1), x1 = std::min(box.x1, int(std::ceil(hi)) + 1);
    while (x0 < x1 && !inside(float(x0) + 0.5f, cy)) ++x0;
    while (x1 > x0 && !inside(float(x1 - 1) + 0.5f, cy)) --x1;
    if (x0 >= x1) continue;

    // Attributes are evaluated at the centre of the first covered pixel and stepped from there.
    float cx = float(x0) + 0.5f;
    float r = gx[0] * cx + gy[0] * cy + g0[0], g = gx[1] * cx + gy[1] * cy + g0[1];
    float b = gx[2] * cx + gy[2] * cy + g0[2], a = gx[3] * cx + gy[3] * cy + g0[3];
    float u = gx[4] * cx + gy[4] * cy + g0[4], w = gx[5] * cx + gy[5] * cy + g0[5];
    // A single colour is taken from the vertex itself, as the plane would bring in rounding
    // errors.
    if (flat) {
      r = v[0]->color.r;
      g = v[0]->color.g;
      b = v[0]->color.b;
      a = v[0]->color.a;
    }
    float dr = flat ? 0 : gx[0], dg = flat ? 0 : gx[1], db = flat ? 0 : gx[2], da = flat ? 0 : gx[3];
    // Rows are stored top first while y points up, so y = 0 is the last row in memory.
    uint8_t* d = fb + (size_t(fbH - 1 - y) * size_t(fbW) + size_t(x0)) * 4;
    if (integer) {
      flatSpan(d, x1 - x0, flatColor, tex, u, gx[4], w, gx[5], mode);
      continue;
    }
    for (int x = x0; x < x1; ++x, d += 4, r += dr, g += dg, b += db, a += da, u += gx[4], w += gx[5]) {
      float sr = r, sg = g, sb = b, sa = a;
      if (tex) {
        if (!tex->bilinear) {
          const uint8_t* t = tex->at(tex->wrapX(fastFloor(u * tex->w)), tex->wrapY(fastFloor(w * tex->h)));
          if (t[3] == 0) continue;
          sr *= t[0] * k255;
          sg *= t[1] * k255;
          sb *= t[2] * k255;
          sa *= t[3] * k255;
        } else {
          float t[4];
          tex->sample(u, w, t);
          sr *= t[0];
          sg *= t[1];
          sb *= t[2];
          sa *= t[3];
        }
      }
      // An opacity above 1 would make the share kept of the old pixel negative, and blend expects
      // one above 0.
      sa = std::min(sa, 1.0f);
      if (sa <= 0.0f) continue;
      blend(d, sr, sg, sb, sa, mode);
    }
  }
}

// Overwrites the pixels, opacity included, without blending. A rectangle outside the target
// returns before the texture is marked as changed.
void fillRect(Texture& target, Rect rect, Color color) {
  PixelBox b = boxOf(rect, 1, target.width(), target.height());
  if (b.empty()) return;
  Color32 c(color);
  std::vector<uint8_t>& px = target.mutablePixels();
  for (int y = b.y0; y < b.y1; ++y) {
    uint8_t* row = &px[size_t(target.height() - 1 - y) * size_t(target.width()) * 4];
    for (int x = b.x0; x < b.x1; ++x) {
      uint8_t* d = row + size_t(x) * 4;
      d[0] = c.r;
      d[1] = c.g;
      d[2] = c.b;
      d[3] = c.a;
    }
  }
  target.markChanged();
}

// Clears the viewport if asked, then draws the batches in order, later ones over earlier ones.
// Viewport, clips and vertices are in unscaled screen units, and all are multiplied by scale.
void drawPass(const RenderPass& pass, Texture& target, int scale, bool bilinear) {
  int w = target.width(), h = target.height();
  if (pass.clear) {
    Rect vp = pass.viewport;
    fillRect(target, Rect(vp.x * scale, vp.y * scale, vp.width * scale, vp.height * scale), pass.clearColor);
  }
  PixelBox view = boxOf(pass.viewport, scale, w, h);
  uint8_t* fb = target.mutablePixels().data();
  for (const RenderBatch& b : pass.batches) {
    PixelBox clip = b.clip ? intersect(view, boxOf(*b.clip, scale, w, h)) : view;
    if (clip.empty()) continue;
    Sampler sampler;
    const Sampler* tex = nullptr;
    if (b.texture) {
      sampler.px = b.texture->pixels().data();
      sampler.w = b.texture->width();
      sampler.h = b.texture->height();
      sampler.repeat = b.texture->wrapMode == TextureWrapMode::Repeat;
      // Smooth sampling needs both the quality setting and the texture's own filter mode.
      sampler.bilinear = bilinear && b.texture->filterMode == FilterMode::Bilinear;
      tex = &sampler;
    }
    // Indices that do not fill a last triangle are ignored: a count of 7 draws two triangles.
    for (uint32_t i = b.firstIndex; i + 2 < b.firstIndex + b.indexCount; i += 3) {
      const Vertex2D& va = pass.vertices[pass.indices[i]];
      const Vertex2D& vb = pass.vertices[pass.indices[i + 1]];
      const Vertex2D& vc = pass.vertices[pass.indices[i + 2]];
      drawTriangle(fb, w, h, clip, va, vb, vc, float(scale), tex, b.blend);
    }
  }
  target.markChanged();
}

// Each target pixel averages a block of scale by scale source pixels. Both textures store their
// rows in the same order, so no flip is needed.
void downsample(const Texture& source, Texture& target, int scale) {
  const std::vector<uint8_t>& src = source.pixels();
  std::vector<uint8_t>& dst = target.mutablePixels();
  int sw = source.width();
  int n = scale * scale;
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) {
      // Colours average weighted by their opacity, so transparent samples add no colour.
      float sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < scale; ++j)
        for (int i = 0; i < scale; ++i) {
          // The clamp keeps reads inside the source when it is smaller than the target times the
          // scale.
          int sx = std::min(x * scale + i, sw - 1), sy = std::min(y * scale + j, source.height() - 1);
          const uint8_t* s = &src[(size_t(sy) * sw + sx) * 4];
          float a = s[3];
          sum[0] += s[0] * a;
          sum[1] += s[1] * a;
          sum[2] += s[2] * a;
          sum[3] += a;
        }
      uint8_t* d = &dst[(size_t(y) * target.width() + x) * 4];
      // With one opaque sample of red 255 and three transparent ones, red stays 255 and the
      // opacity becomes 64. A block without any opacity gets colour 0, which avoids a division by
      // zero.
      for (int k = 0; k < 3; ++k) d[k] = sum[3] > 0 ? uint8_t(sum[k] / sum[3] + 0.5f) : 0;
      d[3] = uint8_t(sum[3] / float(n) + 0.5f);
    }
  target.markChanged();
}

}  // namespace

// The caller owns both textures and passes them again for the next frame; they are replaced only
// when the size no longer fits. A screen size of 0 or less counts as 1.
void drawScreen(const RenderFrame& frame, std::shared_ptr<Texture>& framebuffer, std::unique_ptr<Texture>& scratch) {
  int w = std::max(1, frame.screenWidth), h = std::max(1, frame.screenHeight);
  if (!framebuffer || framebuffer->width() != w || framebuffer->height() != h) {
    framebuffer = std::make_shared<Texture>(w, h);
    framebuffer->name = "Screen";
  }
  const QualityLevel& q = QualitySettings::current();
  // Antialiasing of 4 or more draws at double width and height, which gives four samples per
  // pixel; lower settings draw straight into the framebuffer.
  int scale = q.antiAliasing >= 4 ? 2 : 1;
  Texture* target = framebuffer.get();
  if (scale > 1) {
    if (!scratch || scratch->width() != w * scale || scratch->height() != h * scale)
      scratch = std::make_unique<Texture>(w * scale, h * scale);
    target = scratch.get();
  }
  // Reused textures still hold the last frame, so each frame starts from opaque black.
  target->fill(Color32(0, 0, 0, 255));
  // Passes with a target of their own are skipped here; the rest are drawn in frame order.
  for (size_t i = 0; i < frame.passCount; ++i)
    if (!frame.passes[i].target) drawPass(frame.passes[i], *target, scale, q.bilinearFiltering);
  if (scale > 1) downsample(*target, *framebuffer, scale);
  framebuffer->markChanged();
}

}  // namespace previous_raster
