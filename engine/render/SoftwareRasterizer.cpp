#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Integer pixel bounds [x0, x1) x [y0, y1) of the pixels whose centres lie in the rectangle.
struct PixelBox {
  int x0, y0, x1, y1;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

PixelBox boxOf(const Rect& r, int scale, int w, int h) {
  auto edge = [scale](float v) { return int(std::ceil(v * float(scale) - 0.5f)); };
  PixelBox b{edge(r.x), edge(r.y), edge(r.xMax()), edge(r.yMax())};
  b.x0 = std::max(b.x0, 0);
  b.y0 = std::max(b.y0, 0);
  b.x1 = std::min(b.x1, w);
  b.y1 = std::min(b.y1, h);
  return b;
}

PixelBox intersect(PixelBox a, PixelBox b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Pixels are RGBA bytes, handled as words with R in the low byte.
inline uint32_t load(const uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t c;
    std::memcpy(&c, p, 4);
    return c;
  }
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void store(uint8_t* p, uint32_t c) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &c, 4);
    return;
  }
  p[0] = uint8_t(c);
  p[1] = uint8_t(c >> 8);
  p[2] = uint8_t(c >> 16);
  p[3] = uint8_t(c >> 24);
}

// x / 255 rounded, for x in 0..65025.
inline int div255(int x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Texture coordinates in texels with 16 fraction bits (64 bits: repeating coordinates run far).
using Fixed = int64_t;
constexpr int kFraction = 16;
constexpr Fixed kTexel = Fixed(1) << kFraction;

inline Fixed floorDiv(Fixed a, Fixed b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
inline Fixed ceilDiv(Fixed a, Fixed b) { return -floorDiv(-a, b); }  // b > 0

// Texture access for one batch. Coordinates are texel positions (with fraction); bilinear ones
// are already moved by half a texel so that their integer part is the lower-left texel.
struct Sampler {
  const uint8_t* px = nullptr;
  int w = 1, h = 1;
  bool repeat = false;
  bool bilinear = false;
  std::vector<uint64_t>* columns = nullptr;  // room for a row of mixed columns (see columnRun)

  int wrapX(int x) const { return repeat ? ((x % w) + w) % w : std::clamp(x, 0, w - 1); }
  int wrapY(int y) const { return repeat ? ((y % h) + h) % h : std::clamp(y, 0, h - 1); }
  // Texel at (x, y) from the bottom-left.
  const uint8_t* at(int x, int y) const { return px + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4; }
};

// Bilinear mix of four texels with weights in 1/256 steps, rounded once: two channels a word,
// each in 32 bits of room.
constexpr uint64_t kPairLow = 0x000000FF000000FFull;
inline uint64_t pairRB(uint32_t t) { return uint64_t(t & 0xFF) | uint64_t((t >> 16) & 0xFF) << 32; }
inline uint64_t pairGA(uint32_t t) { return uint64_t((t >> 8) & 0xFF) | uint64_t(t >> 24) << 32; }
inline uint64_t mixPair(uint64_t t00, uint64_t t10, uint64_t t01, uint64_t t11, uint64_t ax, uint64_t ay) {
  uint64_t lo = t00 * (256 - ax) + t10 * ax;
  uint64_t hi = t01 * (256 - ax) + t11 * ax;
  return ((lo * (256 - ay) + hi * ay + 0x0000800000008000ull) >> 16) & kPairLow;
}
inline uint32_t mix4(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, int ax, int ay) {
  uint64_t rb = mixPair(pairRB(t00), pairRB(t10), pairRB(t01), pairRB(t11), uint64_t(ax), uint64_t(ay));
  uint64_t ga = mixPair(pairGA(t00), pairGA(t10), pairGA(t01), pairGA(t11), uint64_t(ax), uint64_t(ay));
  return uint32_t(rb) | uint32_t(rb >> 32) << 16 | uint32_t(ga) << 8 | uint32_t(ga >> 32) << 24;
}

// One sample anywhere, wrapped or clamped.
inline uint32_t sampleWrapped(const Sampler& s, Fixed u, Fixed v) {
  int x0 = int(u >> kFraction), y0 = int(v >> kFraction);
  if (!s.bilinear) return load(s.at(s.wrapX(x0), s.wrapY(y0)));
  int ax = int((u >> 8) & 255), ay = int((v >> 8) & 255);
  int xa = s.wrapX(x0), xb = s.wrapX(x0 + 1), ya = s.wrapY(y0), yb = s.wrapY(y0 + 1);
  return mix4(load(s.at(xa, ya)), load(s.at(xb, ya)), load(s.at(xa, yb)), load(s.at(xb, yb)), ax, ay);
}

// How texels are fetched over a run of pixels that needs no wrapping or clamping.
enum class Fetch { Nearest, BilinearX, BilinearY, Bilinear };

template <Fetch F>
inline uint32_t sampleInside(const Sampler& s, Fixed u, Fixed v) {
  int x = int(u >> kFraction), y = int(v >> kFraction);
  const uint8_t* p = s.at(x, y);
  if constexpr (F == Fetch::Nearest) {
    return load(p);
  } else if constexpr (F == Fetch::BilinearX) {
    return mix4(load(p), load(p + 4), 0, 0, int((u >> 8) & 255), 0);
  } else if constexpr (F == Fetch::BilinearY) {
    const uint8_t* q = p - size_t(s.w) * 4;  // the row above
    return mix4(load(p), 0, load(q), 0, 0, int((v >> 8) & 255));
  } else {
    const uint8_t* q = p - size_t(s.w) * 4;
    return mix4(load(p), load(p + 4), load(q), load(q + 4), int((u >> 8) & 255), int((v >> 8) & 255));
  }
}

// A source colour (straight alpha, 0..255 a channel) onto a framebuffer pixel, in integers.
template <BlendMode M>
inline void put(uint8_t* d, int sr, int sg, int sb, int sa) {
  if constexpr (M == BlendMode::Additive) {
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
    // Red with blue and green alone, each channel in 16 bits of a word.
    uint32_t keep = uint32_t(255 - sa);
    uint32_t dst = load(d);
    uint32_t rb = (uint32_t(sr) | uint32_t(sb) << 16) * uint32_t(sa) + (dst & 0x00FF00FFu) * keep + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    int g = div255(sg * sa + int((dst >> 8) & 255) * int(keep));
    store(d, rb | uint32_t(g) << 8 | 0xFF000000u);
  } else {
    // Over a translucent pixel the colours mix by both opacities.
    int keep = div255(d[3] * (255 - sa));
    int oa = sa + keep;
    d[0] = uint8_t((sr * sa + d[0] * keep + oa / 2) / oa);
    d[1] = uint8_t((sg * sa + d[1] * keep + oa / 2) / oa);
    d[2] = uint8_t((sb * sa + d[2] * keep + oa / 2) / oa);
    d[3] = uint8_t(oa);
  }
}

// A texel tinted by one colour (0..255 a channel) onto a pixel; white leaves it as it is.
template <BlendMode M, bool Tinted>
inline void putTexel(uint8_t* d, uint32_t t, const int c[4]) {
  int ta = int(t >> 24);
  if (ta == 0) return;
  if constexpr (!Tinted && M == BlendMode::Alpha) {
    if (ta == 255) {
      store(d, t);
      return;
    }
  }
  int r = int(t & 255), g = int((t >> 8) & 255), b = int((t >> 16) & 255), a = ta;
  if constexpr (Tinted) {
    r = div255(c[0] * r);
    g = div255(c[1] * g);
    b = div255(c[2] * b);
    a = div255(c[3] * a);
    if (a == 0) return;
  }
  put<M>(d, r, g, b, a);
}

// Pixels [0, n) of a row in which a texture coordinate stays within [lo, hi] in whole texels.
inline int runWithin(Fixed c, Fixed step, int lo, int hi, int n) {
  Fixed i = c >> kFraction;
  if (i < lo || i > hi) return 0;
  if (step > 0) return int(std::min<Fixed>(n, ((Fixed(hi + 1) << kFraction) - 1 - c) / step + 1));
  if (step < 0) return int(std::min<Fixed>(n, (c - (Fixed(lo) << kFraction)) / -step + 1));
  return n;
}

// A run along one texel row pair with the texture magnified (or at its size): the two rows are
// mixed once a texel column, and each pixel then mixes two columns. Bilinear mixing is
// separable and nothing is rounded before the end, so this gives what mix4 gives.
template <BlendMode M, bool Tinted>
void columnRun(uint8_t* d, int n, const int c[4], const Sampler& s, Fixed u, Fixed du, Fixed v) {
  int first = int(u >> kFraction), last = int((u + du * (n - 1)) >> kFraction) + 1;
  int y = int(v >> kFraction);
  uint64_t ay = uint64_t((v >> 8) & 255);
  const uint8_t* below = s.at(first, y);
  const uint8_t* above = below - size_t(s.w) * 4;
  std::vector<uint64_t>& cols = *s.columns;
  cols.resize(size_t(last - first + 1) * 2);
  for (int x = 0; x <= last - first; ++x) {
    uint32_t t0 = load(below + x * 4), t1 = load(above + x * 4);
    cols[size_t(x) * 2] = pairRB(t0) * (256 - ay) + pairRB(t1) * ay;
    cols[size_t(x) * 2 + 1] = pairGA(t0) * (256 - ay) + pairGA(t1) * ay;
  }
  const uint64_t* col = cols.data() - size_t(first) * 2;
  for (int k = 0; k < n; ++k, d += 4, u += du) {
    size_t x = size_t(u >> kFraction) * 2;
    uint64_t ax = uint64_t((u >> 8) & 255);
    uint64_t rb = ((col[x] * (256 - ax) + col[x + 2] * ax + 0x0000800000008000ull) >> 16) & kPairLow;
    uint64_t ga = ((col[x + 1] * (256 - ax) + col[x + 3] * ax + 0x0000800000008000ull) >> 16) & kPairLow;
    putTexel<M, Tinted>(d, uint32_t(rb) | uint32_t(rb >> 32) << 16 | uint32_t(ga) << 8 | uint32_t(ga >> 32) << 24, c);
  }
}

// One colour over a row, textured or not: the common case of sprites and UI quads. Runs that
// need no wrapping go through a fetch chosen for them: a texture drawn at its own size on whole
// pixels reads single texels, one moved along a single axis mixes two.
template <BlendMode M, bool Tinted>
void flatSpan(uint8_t* d, int n, const int c[4], const Sampler* tex, Fixed u, Fixed du, Fixed v, Fixed dv) {
  if (!tex) {
    if (c[3] == 0) return;
    for (int i = 0; i < n; ++i, d += 4) put<M>(d, c[0], c[1], c[2], c[3]);
    return;
  }
  const Sampler& s = *tex;
  // An axis whose weight stays zero over the row needs no second texel along it.
  bool alignedX = !s.bilinear || ((du & (kTexel - 1)) == 0 && ((u >> 8) & 255) == 0);
  bool alignedY = !s.bilinear || ((dv & (kTexel - 1)) == 0 && ((v >> 8) & 255) == 0);
  Fetch fetch = alignedX ? (alignedY ? Fetch::Nearest : Fetch::BilinearY) : (alignedY ? Fetch::BilinearX : Fetch::Bilinear);
  int hiX = s.w - (alignedX ? 1 : 2), hiY = s.h - (alignedY ? 1 : 2);
  Fixed spanX = Fixed(s.w) << kFraction, spanY = Fixed(s.h) << kFraction;
  int i = 0;
  while (i < n) {
    if (s.repeat) {
      // Into the first tile: the run below then lasts to the tile's edge.
      u -= floorDiv(u, spanX) * spanX;
      v -= floorDiv(v, spanY) * spanY;
    }
    int run = std::min(runWithin(u, du, 0, hiX, n - i), runWithin(v, dv, 0, hiY, n - i));
    if (run == 0) {
      putTexel<M, Tinted>(d, sampleWrapped(s, u, v), c);
      ++i, d += 4, u += du, v += dv;
      continue;
    }
    if (fetch == Fetch::Bilinear && dv == 0 && du > 0 && du <= kTexel && run >= 8 && s.columns) {
      columnRun<M, Tinted>(d, run, c, s, u, du, v);
      d += size_t(run) * 4;
      u += du * run;
      i += run;
      continue;
    }
    if (fetch == Fetch::Nearest && dv == 0) {
      // One texel row: its address stays in a register (the framebuffer's byte stores could
      // otherwise alias the sampler and reload it a pixel).
      const uint8_t* texels = s.at(0, int(v >> kFraction));
      for (int k = 0; k < run; ++k, d += 4, u += du) putTexel<M, Tinted>(d, load(texels + size_t(u >> kFraction) * 4), c);
      i += run;
      continue;
    }
    auto draw = [&]<Fetch F>() {
      for (int k = 0; k < run; ++k, d += 4, u += du, v += dv) putTexel<M, Tinted>(d, sampleInside<F>(s, u, v), c);
    };
    switch (fetch) {
      case Fetch::Nearest: draw.template operator()<Fetch::Nearest>(); break;
      case Fetch::BilinearX: draw.template operator()<Fetch::BilinearX>(); break;
      case Fetch::BilinearY: draw.template operator()<Fetch::BilinearY>(); break;
      case Fetch::Bilinear: draw.template operator()<Fetch::Bilinear>(); break;
    }
    i += run;
  }
}

inline uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Blends a straight-alpha colour (0..1, sa > 0) onto a framebuffer pixel.
inline void blend(uint8_t* d, float r, float g, float b, float sa, BlendMode mode) {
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
  float under = da * keep * k;
  d[0] = toByte((r * sa + d[0] * under) / oa);
  d[1] = toByte((g * sa + d[1] * under) / oa);
  d[2] = toByte((b * sa + d[2] * under) / oa);
  d[3] = toByte(oa);
}

// Colours that change across the triangle (vertex colours, fades), or lie outside 0..1: mixed
// in floats as they come.
void shadedSpan(uint8_t* d, int n, float r, float g, float b, float a, float dr, float dg, float db, float da,
                const Sampler* tex, Fixed u, Fixed du, Fixed v, Fixed dv, BlendMode mode) {
  const float k255 = 1.0f / 255.0f;
  for (int i = 0; i < n; ++i, d += 4, r += dr, g += dg, b += db, a += da, u += du, v += dv) {
    float sr = r, sg = g, sb = b, sa = a;
    if (tex) {
      uint32_t t = sampleWrapped(*tex, u, v);
      if ((t >> 24) == 0) continue;
      sr *= float(t & 255) * k255;
      sg *= float((t >> 8) & 255) * k255;
      sb *= float((t >> 16) & 255) * k255;
      sa *= float(t >> 24) * k255;
    }
    sa = std::min(sa, 1.0f);
    if (sa <= 0.0f) continue;
    blend(d, sr, sg, sb, sa, mode);
  }
}

// Vertex positions in pixels with 8 fraction bits; coverage is decided on them in integers, so
// triangles sharing an edge compute exactly opposite edge values and no pixel along it is
// missed or drawn twice.
constexpr int kSubBits = 8;
constexpr double kSub = 1 << kSubBits;
// Far enough out that edge products stay within 64 bits; larger triangles are cut to it first.
constexpr double kFarPixels = double(1 << 20);

struct Point {
  double x, y;
};

// Whether pixels exactly on the edge a->b belong to a counter-clockwise triangle (y up):
// its top edges (going left) and left edges (going down) do.
inline bool ownsEdge(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return by < ay || (by == ay && bx < ax); }

// The pixels of a counter-clockwise triangle (y up) within the box, a row at a time: each
// row's span [x0, x1) goes to `row(y, x0, x1)`.
template <class Row>
void coverTriangle(const Point* p, PixelBox box, Row&& row) {
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    X[i] = std::llround(p[i].x * kSub);
    Y[i] = std::llround(p[i].y * kSub);
  }
  // Edge i runs from corner i to corner i + 1: e(P) = A (Px - Xi) + B (Py - Yi), positive inside;
  // a pixel on an edge it does not own needs e >= 1.
  int64_t A[3], B[3], bias[3];
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    A[i] = -(Y[j] - Y[i]);
    B[i] = X[j] - X[i];
    bias[i] = ownsEdge(X[i], Y[i], X[j], Y[j]) ? 0 : 1;
  }
  if ((X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]) <= 0) return;  // nothing left after snapping
  const int64_t half = int64_t(kSub) / 2, one = int64_t(kSub);
  for (int y = box.y0; y < box.y1; ++y) {
    int64_t cy = int64_t(y) * one + half;
    int64_t lo = box.x0, hi = box.x1;  // pixels [lo, hi)
    for (int i = 0; i < 3 && lo < hi; ++i) {
      // Inside where A (256 x + 128 - Xi) >= bias - B (cy - Yi) = t.
      int64_t t = bias[i] - B[i] * (cy - Y[i]);
      if (A[i] > 0) lo = std::max(lo, ceilDiv(ceilDiv(t, A[i]) + X[i] - half, one));
      else if (A[i] < 0) hi = std::min(hi, floorDiv(floorDiv(-t, -A[i]) + X[i] - half, one) + 1);
      else if (t > 0) hi = lo;
    }
    if (lo < hi) row(y, int(lo), int(hi));
  }
}

// Cuts a polygon to the half plane where coordinate `axis` is at least (keepAbove) or at most k.
int cutPolygon(const Point* in, int n, Point* out, int axis, double k, bool keepAbove) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Point& a = in[i];
    const Point& b = in[(i + 1) % n];
    double da = (axis == 0 ? a.x : a.y) - k, db = (axis == 0 ? b.x : b.y) - k;
    bool ina = keepAbove ? da >= 0 : da <= 0, inb = keepAbove ? db >= 0 : db <= 0;
    if (ina) out[m++] = a;
    if (ina != inb) {
      double t = da / (da - db);
      out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
  }
  return m;
}

void drawTriangle(uint8_t* fb, int fbW, int fbH, PixelBox clip, const Vertex2D& va, const Vertex2D& vb,
                  const Vertex2D& vc, double scale, const Sampler* tex, BlendMode mode) {
  Point p[3] = {{va.position.x * scale, va.position.y * scale},
                {vb.position.x * scale, vb.position.y * scale},
                {vc.position.x * scale, vc.position.y * scale}};
  const Vertex2D* v[3] = {&va, &vb, &vc};
  double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
  if (!(std::abs(area) > 1e-12) || !std::isfinite(area)) return;
  if (area < 0) {
    std::swap(p[1], p[2]);
    std::swap(v[1], v[2]);
    area = -area;
  }
  double minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
  double minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
  if (maxX < clip.x0 - 1 || minX > clip.x1 + 1 || maxY < clip.y0 - 1 || minY > clip.y1 + 1) return;
  PixelBox box{int(std::ceil(minX - 0.5)), int(std::ceil(minY - 0.5)), int(std::ceil(maxX - 0.5)) + 1,
               int(std::ceil(maxY - 0.5)) + 1};
  box = intersect(box, clip);
  if (box.empty()) return;

  // Attribute planes: value = gx * x + gy * y + g0, from the barycentric weights.
  double gx[6], gy[6], g0[6];
  {
    double A[3], B[3], C[3];
    for (int i = 0; i < 3; ++i) {
      Point a = p[(i + 1) % 3], b = p[(i + 2) % 3];
      A[i] = -(b.y - a.y);
      B[i] = b.x - a.x;
      C[i] = -(A[i] * a.x + B[i] * a.y);
    }
    double inv = 1.0 / area;
    for (int k = 0; k < 6; ++k) {
      double a[3];
      for (int i = 0; i < 3; ++i) {
        const Vertex2D& s = *v[i];
        const float vals[6] = {s.color.r, s.color.g, s.color.b, s.color.a, s.uv.x, s.uv.y};
        a[i] = vals[k];
      }
      gx[k] = (A[0] * a[0] + A[1] * a[1] + A[2] * a[2]) * inv;
      gy[k] = (B[0] * a[0] + B[1] * a[1] + B[2] * a[2]) * inv;
      g0[k] = (C[0] * a[0] + C[1] * a[1] + C[2] * a[2]) * inv;
    }
  }
  // Texture coordinates in texels; bilinear ones half a texel back, so that the integer part
  // names the lower-left of the four texels mixed.
  double tw = tex ? tex->w : 1, th = tex ? tex->h : 1, shift = tex && tex->bilinear ? 0.5 : 0.0;
  Fixed du = Fixed(std::llround(gx[4] * tw * double(kTexel))), dv = Fixed(std::llround(gx[5] * th * double(kTexel)));
  auto texU = [&](double cx, double cy) { return Fixed(std::llround(((gx[4] * cx + gy[4] * cy + g0[4]) * tw - shift) * double(kTexel))); };
  auto texV = [&](double cx, double cy) { return Fixed(std::llround(((gx[5] * cx + gy[5] * cy + g0[5]) * th - shift) * double(kTexel))); };

  bool flat = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
  const Color& c0 = v[0]->color;
  bool inRange = c0.r >= 0 && c0.r <= 1 && c0.g >= 0 && c0.g <= 1 && c0.b >= 0 && c0.b <= 1 && c0.a >= 0 && c0.a <= 1;
  const int flatColor[4] = {toByte(c0.r), toByte(c0.g), toByte(c0.b), toByte(c0.a)};
  bool white = flatColor[0] == 255 && flatColor[1] == 255 && flatColor[2] == 255 && flatColor[3] == 255;
  using Span = void (*)(uint8_t*, int, const int*, const Sampler*, Fixed, Fixed, Fixed, Fixed);
  Span span = nullptr;
  if (flat && inRange) {
    bool tinted = !(tex && white);
    if (mode == BlendMode::Additive) span = tinted ? flatSpan<BlendMode::Additive, true> : flatSpan<BlendMode::Additive, false>;
    else span = tinted ? flatSpan<BlendMode::Alpha, true> : flatSpan<BlendMode::Alpha, false>;
  }

  auto row = [&](int y, int x0, int x1) {
    double cx = double(x0) + 0.5, cy = double(y) + 0.5;
    uint8_t* d = fb + (size_t(fbH - 1 - y) * size_t(fbW) + size_t(x0)) * 4;
    Fixed u = tex ? texU(cx, cy) : 0, w = tex ? texV(cx, cy) : 0;
    if (span) {
      span(d, x1 - x0, flatColor, tex, u, du, w, dv);
      return;
    }
    if (flat) {
      shadedSpan(d, x1 - x0, c0.r, c0.g, c0.b, c0.a, 0, 0, 0, 0, tex, u, du, w, dv, mode);
      return;
    }
    float r = float(gx[0] * cx + gy[0] * cy + g0[0]), g = float(gx[1] * cx + gy[1] * cy + g0[1]);
    float b = float(gx[2] * cx + gy[2] * cy + g0[2]), a = float(gx[3] * cx + gy[3] * cy + g0[3]);
    shadedSpan(d, x1 - x0, r, g, b, a, float(gx[0]), float(gx[1]), float(gx[2]), float(gx[3]), tex, u, du, w, dv, mode);
  };

  if (minX >= -kFarPixels && maxX <= kFarPixels && minY >= -kFarPixels && maxY <= kFarPixels) {
    coverTriangle(p, box, row);
    return;
  }
  // A huge triangle: only its part around the clip box matters; the attributes still come from
  // the whole triangle, and the cut's own edges lie outside the box.
  Point poly[16], tmp[16];
  int n = 3;
  std::copy(p, p + 3, poly);
  n = cutPolygon(poly, n, tmp, 0, clip.x0 - 2.0, true);
  n = cutPolygon(tmp, n, poly, 0, clip.x1 + 2.0, false);
  n = cutPolygon(poly, n, tmp, 1, clip.y0 - 2.0, true);
  n = cutPolygon(tmp, n, poly, 1, clip.y1 + 2.0, false);
  for (int k = 1; k + 1 < n; ++k) {
    Point t[3] = {poly[0], poly[k], poly[k + 1]};
    coverTriangle(t, box, row);
  }
}

}  // namespace

void SoftwareRasterizer::fillRect(Texture& target, Rect rect, Color color) {
  PixelBox b = boxOf(rect, 1, target.width(), target.height());
  if (b.empty()) return;
  Color32 c(color);
  const uint8_t word[4] = {c.r, c.g, c.b, c.a};
  std::vector<uint8_t>& px = target.mutablePixels();
  const size_t rowBytes = size_t(target.width()) * 4, spanBytes = size_t(b.x1 - b.x0) * 4;
  uint8_t* first = &px[size_t(target.height() - b.y0 - 1) * rowBytes + size_t(b.x0) * 4];
  for (size_t i = 0; i < spanBytes; i += 4) std::memcpy(first + i, word, 4);
  for (int y = b.y0 + 1; y < b.y1; ++y) std::memcpy(&px[size_t(target.height() - y - 1) * rowBytes + size_t(b.x0) * 4], first, spanBytes);
  target.markChanged();
}

void SoftwareRasterizer::drawPass(const RenderPass& pass, Texture& target, int scale, bool bilinear) {
  int w = target.width(), h = target.height();
  if (pass.clear) {
    Rect vp = pass.viewport;
    fillRect(target, Rect(vp.x * scale, vp.y * scale, vp.width * scale, vp.height * scale), pass.clearColor);
  }
  PixelBox view = boxOf(pass.viewport, scale, w, h);
  uint8_t* fb = target.mutablePixels().data();
  std::vector<uint64_t> columns;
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
      sampler.bilinear = bilinear && b.texture->filterMode == FilterMode::Bilinear;
      sampler.columns = &columns;
      tex = &sampler;
    }
    for (uint32_t i = b.firstIndex; i + 2 < b.firstIndex + b.indexCount; i += 3) {
      const Vertex2D& va = pass.vertices[pass.indices[i]];
      const Vertex2D& vb = pass.vertices[pass.indices[i + 1]];
      const Vertex2D& vc = pass.vertices[pass.indices[i + 2]];
      drawTriangle(fb, w, h, clip, va, vb, vc, double(scale), tex, b.blend);
    }
  }
  target.markChanged();
}

void SoftwareRasterizer::downsample(const Texture& source, Texture& target, int scale) {
  const std::vector<uint8_t>& src = source.pixels();
  std::vector<uint8_t>& dst = target.mutablePixels();
  const int sw = source.width(), sh = source.height(), tw = target.width();
  const int n = scale * scale;
  const bool inside = tw * scale <= sw && target.height() * scale <= sh;
  for (int y = 0; y < target.height(); ++y) {
    uint8_t* out = &dst[size_t(y) * size_t(tw) * 4];
    if (scale == 2 && inside) {
      // The plain average of each 2 x 2 block first (right wherever all four are opaque): red
      // with blue and green with alpha, each channel in 16 bits of a word.
      const uint8_t* a = &src[size_t(y) * 2 * size_t(sw) * 4];
      const uint8_t* b = a + size_t(sw) * 4;
      uint32_t opaque = 0xFF000000u;
      for (int x = 0; x < tw; ++x) {
        uint32_t p0 = load(a + x * 8), p1 = load(a + x * 8 + 4), p2 = load(b + x * 8), p3 = load(b + x * 8 + 4);
        opaque &= p0 & p1 & p2 & p3;
        uint32_t rb = (p0 & 0x00FF00FFu) + (p1 & 0x00FF00FFu) + (p2 & 0x00FF00FFu) + (p3 & 0x00FF00FFu) + 0x00020002u;
        uint32_t ga = ((p0 >> 8) & 0x00FF00FFu) + ((p1 >> 8) & 0x00FF00FFu) + ((p2 >> 8) & 0x00FF00FFu) +
                      ((p3 >> 8) & 0x00FF00FFu) + 0x00020002u;
        store(out + x * 4, ((rb >> 2) & 0x00FF00FFu) | ((ga >> 2) & 0x00FF00FFu) << 8);
      }
      if (opaque == 0xFF000000u) continue;
    }
    for (int x = 0; x < tw; ++x) {
      // Colours average weighted by their opacity, so transparent samples add no colour; where
      // every sample is opaque that is the plain average.
      int sum[4] = {0, 0, 0, 0};
      int opaque = 0;
      float weighted[3] = {0, 0, 0};
      for (int j = 0; j < scale; ++j)
        for (int i = 0; i < scale; ++i) {
          int sx = std::min(x * scale + i, sw - 1), sy = std::min(y * scale + j, sh - 1);
          const uint8_t* s = &src[(size_t(sy) * size_t(sw) + size_t(sx)) * 4];
          for (int k = 0; k < 4; ++k) sum[k] += s[k];
          for (int k = 0; k < 3; ++k) weighted[k] += float(s[k]) * float(s[3]);
          opaque += s[3] == 255;
        }
      uint8_t* d = out + size_t(x) * 4;
      if (opaque == n) {
        for (int k = 0; k < 3; ++k) d[k] = uint8_t((sum[k] + n / 2) / n);
        d[3] = 255;
        continue;
      }
      float alpha = float(sum[3]);
      for (int k = 0; k < 3; ++k) d[k] = alpha > 0 ? uint8_t(weighted[k] / alpha + 0.5f) : 0;
      d[3] = uint8_t(alpha / float(n) + 0.5f);
    }
  }
  target.markChanged();
}

void SoftwareRasterizer::drawScreen(const RenderFrame& frame, std::shared_ptr<Texture>& framebuffer,
                                    std::unique_ptr<Texture>& scratch) {
  int w = std::max(1, frame.screenWidth), h = std::max(1, frame.screenHeight);
  if (!framebuffer || framebuffer->width() != w || framebuffer->height() != h) {
    framebuffer = std::make_shared<Texture>(w, h);
    framebuffer->name = "Screen";
  }
  const QualityLevel& q = QualitySettings::current();
  int scale = q.antiAliasing >= 4 ? 2 : 1;
  Texture* target = framebuffer.get();
  if (scale > 1) {
    if (!scratch || scratch->width() != w * scale || scratch->height() != h * scale)
      scratch = std::make_unique<Texture>(w * scale, h * scale);
    target = scratch.get();
  }
  // A pass whose whole viewport a later pass clears leaves nothing behind; nor does the black
  // under a pass that clears the whole screen.
  auto boxOfPass = [&](const RenderPass& p) { return boxOf(p.viewport, scale, target->width(), target->height()); };
  auto covers = [](PixelBox outer, PixelBox inner) {
    return inner.empty() || (outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1);
  };
  size_t first = 0;
  bool blackShows = true;
  for (size_t i = frame.passCount; i-- > 0;) {
    const RenderPass& p = frame.passes[i];
    if (p.target || !p.clear) continue;
    PixelBox box = boxOfPass(p);
    if (covers(box, PixelBox{0, 0, target->width(), target->height()})) {
      first = i;
      blackShows = false;
      break;
    }
  }
  if (blackShows) target->fill(Color32(0, 0, 0, 255));
  for (size_t i = first; i < frame.passCount; ++i) {
    const RenderPass& p = frame.passes[i];
    if (p.target) continue;
    bool hidden = false;
    for (size_t j = i + 1; j < frame.passCount && !hidden; ++j) {
      const RenderPass& later = frame.passes[j];
      hidden = !later.target && later.clear && covers(boxOfPass(later), boxOfPass(p));
    }
    if (!hidden) drawPass(p, *target, scale, q.bilinearFiltering);
  }
  if (scale > 1) downsample(*target, *framebuffer, scale);
  framebuffer->markChanged();
}

}  // namespace engine
