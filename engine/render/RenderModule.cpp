/*
 * Turns the scene into pixels, one frame at a time. Cameras are first collected as views, then
 * renderers and hooks fill the queue, and for each view the matching entries are sorted, projected
 * and appended to a pass of a RenderFrame. Passes with a render texture are rasterized here in
 * software before the frame goes to the backend. The steps share _views, _queue and _order, so
 * views must be collected before submission and submission must end before passes are built. A
 * frame not meant for the screen takes the same path with texture cameras alone and marks the
 * screen stale for readScreen.
 */
#include "engine/render/RenderModule.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine {

namespace {
RenderModule* currentModule = nullptr;

// Which sides of the clip volume a clip-space point lies beyond.
enum : uint8_t { Left = 1, Right = 2, Bottom = 4, Top = 8, Near = 16, Far = 32 };

// Compares with w instead of dividing by it, so w may be zero here. For x = 3, y = 0, z = 0, w = 2
// the result is Right; a point exactly on a side counts as inside.
uint8_t outcode(const Vector4& c) {
  uint8_t o = 0;
  if (c.x < -c.w) o |= Left;
  if (c.x > c.w) o |= Right;
  if (c.y < -c.w) o |= Bottom;
  if (c.y > c.w) o |= Top;
  if (c.z < -c.w) o |= Near;
  if (c.z > c.w) o |= Far;
  return o;
}

struct ClipVertex {
  Vector4 clip;
  Vertex2D v;
};

// Does not fill v.position: project() computes it from the mixed clip point once all cuts are
// done.
ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, float t) {
  ClipVertex r;
  r.clip = a.clip + (b.clip - a.clip) * t;
  r.v.color = Color::lerpUnclamped(a.v.color, b.v.color, t);
  r.v.uv = Vector2::lerpUnclamped(a.v.uv, b.v.uv, t);
  return r;
}

// Cuts a polygon to the side where dist >= 0.
template <class D>
void clipPolygon(std::vector<ClipVertex>& poly, std::vector<ClipVertex>& scratch, D dist) {
  scratch.clear();
  for (size_t i = 0; i < poly.size(); ++i) {
    const ClipVertex& a = poly[i];
    // The modulo closes the polygon, pairing the last point with the first.
    const ClipVertex& b = poly[(i + 1) % poly.size()];
    float da = dist(a.clip), db = dist(b.clip);
    if (da >= 0) scratch.push_back(a);
    // The edge crosses the border, so the crossing point joins the result: da = 3 and db = -1 give
    // t = 0.75. One distance is negative and the other is not, so da - db cannot be zero.
    if ((da >= 0) != (db >= 0)) scratch.push_back(lerp(a, b, da / (da - db)));
  }
  poly.swap(scratch);
}

// Turns clip-space commands into target pixels for one camera view.
struct Projector {
  Rect viewport;
  std::vector<Vector4> clip;
  std::vector<uint8_t> codes;
  std::vector<Vertex2D> verts;
  std::vector<uint32_t> idx;
  std::vector<ClipVertex> poly, scratch;

  Vector2 toPixels(const Vector4& c) const {
    // Maps -1..1 after the division by w onto the viewport: with x = 1, w = 2 and a viewport from
    // 100 that is 200 wide, 0.5 becomes 0.75 and the pixel is 250. The caller must rule out w = 0.
    float iw = 1.0f / c.w;
    return {viewport.x + (c.x * iw * 0.5f + 0.5f) * viewport.width, viewport.y + (c.y * iw * 0.5f + 0.5f) * viewport.height};
  }

  // Leaves its result in verts and idx, which the next call overwrites. The viewport must be set
  // beforehand.
  void project(const DrawCommand& cmd, const Matrix4x4& viewProjection, Color tint, bool tinted) {
    Matrix4x4 m = viewProjection * cmd.transform;
    size_t n = cmd.vertices.size();
    clip.resize(n);
    codes.resize(n);
    verts.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const Vertex2D& v = cmd.vertices[i];
      float z = i < cmd.z.size() ? cmd.z[i] : 0.0f;
      clip[i] = m * Vector4(v.position.x, v.position.y, z, 1.0f);
      codes[i] = outcode(clip[i]);
      verts[i] = v;
      if (tinted) verts[i].color = v.color * tint;
      // Vertices beyond near or far get no pixel position here; the triangles that use them are
      // cut below and receive new vertices instead.
      if (!(codes[i] & (Near | Far)) && clip[i].w > 0) verts[i].position = toPixels(clip[i]);
    }
    idx.clear();
    for (size_t t = 0; t + 2 < cmd.indices.size(); t += 3) {
      uint32_t a = cmd.indices[t], b = cmd.indices[t + 1], c = cmd.indices[t + 2];
      // A triangle with an index past the vertex list is dropped before it can read out of range.
      if (a >= n || b >= n || c >= n) continue;
      if (codes[a] & codes[b] & codes[c]) continue;  // wholly beyond one side
      // No corner lies beyond near or far, so the triangle keeps its vertices as they are. Parts
      // beyond the other four sides are not cut here.
      if (!((codes[a] | codes[b] | codes[c]) & (Near | Far))) {
        idx.insert(idx.end(), {a, b, c});
        continue;
      }
      // Both cuts together keep -w <= z <= w. Each can add a point, so a triangle may come out
      // with up to five corners, or with none.
      poly.assign({{clip[a], verts[a]}, {clip[b], verts[b]}, {clip[c], verts[c]}});
      clipPolygon(poly, scratch, [](const Vector4& p) { return p.z + p.w; });
      clipPolygon(poly, scratch, [](const Vector4& p) { return p.w - p.z; });
      if (poly.size() < 3) continue;
      uint32_t base = uint32_t(verts.size());
      for (ClipVertex& cv : poly) {
        cv.v.position = toPixels(cv.clip);
        verts.push_back(cv.v);
      }
      // Splits the convex polygon into a fan around its first point: four points from base 10 give
      // (10, 11, 12) and (10, 12, 13).
      for (uint32_t k = 1; k + 1 < poly.size(); ++k) idx.insert(idx.end(), {base, base + k, base + k + 1});
    }
  }
};

// One shared instance, so its vectors keep their capacity between passes and frames.
Projector& projector() {
  static Projector p;
  return p;
}
// Whether a world box may show in a view: false when all its corners lie beyond one side of
// the clip volume, so that every triangle inside it would be dropped as well.
bool mayShow(const Bounds& b, const Matrix4x4& viewProjection) {
  Vector3 lo = b.min(), hi = b.max();
  // Starts with all bits set and keeps those that every corner has in common; the loop ends early
  // once none is left. The bits of i pick the corner: 5 takes the high x, low y and high z.
  uint8_t beyond = 0xFF;
  for (int i = 0; i < 8 && beyond; ++i)
    beyond &= outcode(viewProjection * Vector4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f));
  return !beyond;
}

// Goes in pass order, so a texture camera of lower depth is finished before the next one draws.
// Passes without a target are left to the backend.
void drawTexturePasses(RenderFrame& frame) {
  bool bilinear = QualitySettings::current().bilinearFiltering;
  for (size_t i = 0; i < frame.passCount; ++i) {
    RenderPass& p = frame.passes[i];
    if (p.target) SoftwareRasterizer::drawPass(p, *p.target, 1, bilinear);
  }
}
}  // namespace

RenderModule::RenderModule(RenderBackend* backend) : _backend(backend) {
  if (!_backend) {
    _own = std::make_unique<OffscreenBackend>();
    _backend = _own.get();
  }
  currentModule = this;
}

// A module created later may have taken over as current; destroying the older one must not clear
// that.
RenderModule::~RenderModule() {
  if (currentModule == this) currentModule = nullptr;
}

RenderModule* RenderModule::current() { return currentModule; }

void RenderModule::buildCameraPass(RenderFrame& frame, const View& view) {
  const Camera& cam = *view.camera;
  RenderPass& pass = frame.addPass();
  pass.target = cam.targetTexture;
  pass.width = cam.targetWidth();
  pass.height = cam.targetHeight();
  pass.viewport = cam.pixelRect();
  pass.clear = cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox;
  pass.clearColor = cam.backgroundColor;
  // An empty viewport ends here, but the pass has been added already and stays in the frame
  // without batches.
  if (pass.viewport.width <= 0 || pass.viewport.height <= 0) return;

  const auto& entries = _queue.entries();
  const Matrix4x4& vp = view.viewProjection;
  // Holds indices into the queue: an entry's sequence is also its position there. Entries without
  // bounds, such as the hooks' world commands, are not culled by box.
  _order.clear();
  for (const auto& e : entries) {
    bool mine = (e.kind == RenderQueue::Entry::World && Layers::inMask(e.layer, cam.cullingMask) &&
                 (!e.bounded || mayShow(e.bounds, vp))) ||
                (e.kind == RenderQueue::Entry::ForCamera && e.camera == &cam);
    if (mine) _order.push_back(e.sequence);
  }
  std::sort(_order.begin(), _order.end(), [&](uint32_t a, uint32_t b) {
    const DrawCommand& ca = entries[a].command;
    const DrawCommand& cb = entries[b].command;
    if (ca.sortingLayer != cb.sortingLayer) return ca.sortingLayer < cb.sortingLayer;
    if (ca.order != cb.order) return ca.order < cb.order;
    // The submission number settles ties, so std::sort gives the same order each time although it
    // is not stable.
    return a < b;
  });

  Color baseTint = cam.vertexLit() ? cam.vertexLitTint : Color::white();
  const Material* replacement = cam.replacementMaterial().get();
  Projector& pr = projector();
  pr.viewport = pass.viewport;
  for (uint32_t i : _order) {
    const auto& e = entries[i];
    const DrawCommand& cmd = e.command;
    Color tint = baseTint;
    const std::shared_ptr<Texture>* texture = &cmd.texture;
    // With an empty tag the replacement applies to all world commands. Otherwise the command needs
    // a source object with that tag, so one submitted without a source keeps its own look.
    if (replacement && e.kind == RenderQueue::Entry::World &&
        (cam.replacementTag().empty() || (e.source && e.source->compareTag(cam.replacementTag())))) {
      tint = tint * replacement->color;
      // A replacement without a texture changes the tint alone and the command's texture stays.
      if (replacement->mainTexture) texture = &replacement->mainTexture;
    }
    bool tinted = tint != Color::white();
    if (e.kind == RenderQueue::Entry::ForCamera) {
      // Camera-space vertices are in pixels already, so they skip projection; without a tint they
      // go to the pass straight from the command.
      if (!tinted) {
        pass.append(*texture, cmd.blend, cmd.clip, cmd.vertices.data(), cmd.vertices.size(), cmd.indices.data(),
                    cmd.indices.size());
        continue;
      }
      // Tints a copy, because the queue entry is const and other passes read the same queue.
      pr.verts.assign(cmd.vertices.begin(), cmd.vertices.end());
      for (Vertex2D& v : pr.verts) v.color = v.color * tint;
      pass.append(*texture, cmd.blend, cmd.clip, pr.verts.data(), pr.verts.size(), cmd.indices.data(), cmd.indices.size());
      continue;
    }
    pr.project(cmd, vp, tint, tinted);
    pass.append(*texture, cmd.blend, cmd.clip, pr.verts.data(), pr.verts.size(), pr.idx.data(), pr.idx.size());
  }
}

void RenderModule::buildScreenPass(RenderFrame& frame) {
  RenderPass& pass = frame.addPass();
  pass.width = Screen::width();
  pass.height = Screen::height();
  pass.viewport = Rect(0, 0, float(pass.width), float(pass.height));
  const auto& entries = _queue.entries();
  _order.clear();
  for (const auto& e : entries)
    if (e.kind == RenderQueue::Entry::Screen) _order.push_back(e.sequence);
  // The indices were gathered in submission order, and the stable sort keeps that order for equal
  // keys.
  std::stable_sort(_order.begin(), _order.end(), [&](uint32_t a, uint32_t b) {
    const DrawCommand& ca = entries[a].command;
    const DrawCommand& cb = entries[b].command;
    if (ca.sortingLayer != cb.sortingLayer) return ca.sortingLayer < cb.sortingLayer;
    return ca.order < cb.order;
  });
  for (uint32_t i : _order) {
    const DrawCommand& cmd = entries[i].command;
    pass.append(cmd.texture, cmd.blend, cmd.clip, cmd.vertices.data(), cmd.vertices.size(), cmd.indices.data(),
                cmd.indices.size());
  }
}

// Must run before build(), which reads _views for culling and for the passes. With screen false,
// cameras without a render texture are left out.
void RenderModule::collectViews(bool screen) {
  _views.clear();
  for (Camera* c : Camera::allCameras())
    if (c->isActiveAndEnabled() && (screen || c->targetTexture))
      _views.push_back({c, c->projectionMatrix() * c->worldToCameraMatrix()});
  std::stable_sort(_views.begin(), _views.end(), [](const View& a, const View& b) {
    bool ta = a.camera->targetTexture != nullptr, tb = b.camera->targetTexture != nullptr;
    // Texture cameras come first whatever their depth; depth decides within each of the two
    // groups.
    if (ta != tb) return ta;
    return a.camera->depth < b.camera->depth;
  });
}

void RenderModule::submitVisible() {
  const std::vector<Renderer*>& renderers = Renderer::enabledRenderers();
  // Walks by index and asks for the size each time, since the list is the live one: a renderer
  // enabled during a submit may grow it, and a disabled one leaves null.
  for (size_t i = 0; i < renderers.size(); ++i) {
    Renderer* r = renderers[i];
    if (!r || !r->isActiveAndEnabled()) continue;
    int layer = r->gameObject()->layer();
    Bounds b = r->bounds();
    bool seen = false;
    for (const View& v : _views)
      if (Layers::inMask(layer, v.camera->cullingMask) && mayShow(b, v.viewProjection)) {
        seen = true;
        break;
      }
    if (!seen) continue;
    // Marks where this renderer's commands begin: if the queue held 12 entries and it adds 3,
    // entries 12 to 14 get its box.
    size_t first = _queue.size();
    r->submit(_queue);
    _queue.setBounds(first, b);
  }
}

void RenderModule::build(RenderFrame& frame, bool screen) {
  _queue.clear();
  submitVisible();
  // Hooks run after the renderers, so at equal sort keys their commands draw on top.
  RenderHooks::run(_queue);
  frame.reset();
  frame.screenWidth = Screen::width();
  frame.screenHeight = Screen::height();
  for (const View& v : _views) buildCameraPass(frame, v);
  if (screen) buildScreenPass(frame);
}

const RenderFrame& RenderModule::buildFrame() {
  collectViews(true);
  build(_frame, true);
  return _frame;
}

// Inserting at the upper bound keeps the list ascending, which drawsFrame and render rely on. The
// same number may be in it twice.
void RenderModule::requestFrame(int64_t frame) {
  _requested.insert(std::upper_bound(_requested.begin(), _requested.end(), frame), frame);
}

bool RenderModule::drawsFrame() const {
  if (_drawEveryFrame || _backend->drawsEveryFrame()) return true;
  int64_t now = Time::frameCount();
  for (int64_t f : _requested)
    if (f >= now) return f == now;
  return false;
}

void RenderModule::render() {
  ++_rendered;
  // Asked before the loop below removes the request for this very frame.
  bool draws = drawsFrame();
  int64_t now = Time::frameCount();
  while (!_requested.empty() && _requested.front() <= now) _requested.erase(_requested.begin());
  if (draws) {
    buildFrame();
    // The render textures must be ready before the backend draws, as screen passes may show them.
    drawTexturePasses(_frame);
    _backend->drawFrame(_frame);
    _stale = false;
    ++_drawn;
    return;
  }
  // Not shown: only the render textures, whose pixels may be read, are drawn.
  _stale = true;
  collectViews(false);
  if (_views.empty()) return;
  // Uses its own frame, so lastFrame() still returns the last one built for the screen.
  build(_textureFrame, false);
  drawTexturePasses(_textureFrame);
}

std::shared_ptr<Texture> RenderModule::readScreen() {
  if (_stale) {
    // The render textures are this frame's already; drawing them again would blend twice
    // where a camera does not clear.
    buildFrame();
    _backend->drawFrame(_frame);
    // Further reads before the next render() find the screen up to date and do not build again.
    _stale = false;
    ++_drawn;
  }
  return _backend->readScreen();
}

bool RenderModule::saveScreenshot(const std::string& path) {
  auto screen = readScreen();
  // Null when the backend has no picture to give, as before the first frame.
  if (!screen) {
    Log::error("RenderModule: no frame to save yet");
    return false;
  }
  if (!screen->savePNG(path)) return false;
  Log::info(cat("RenderModule: saved the screen to ", path));
  return true;
}

}  // namespace engine
