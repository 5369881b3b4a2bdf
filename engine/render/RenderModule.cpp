#include "engine/render/RenderModule.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
    const ClipVertex& b = poly[(i + 1) % poly.size()];
    float da = dist(a.clip), db = dist(b.clip);
    if (da >= 0) scratch.push_back(a);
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
    float iw = 1.0f / c.w;
    return {viewport.x + (c.x * iw * 0.5f + 0.5f) * viewport.width, viewport.y + (c.y * iw * 0.5f + 0.5f) * viewport.height};
  }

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
      if (!(codes[i] & (Near | Far)) && clip[i].w > 0) verts[i].position = toPixels(clip[i]);
    }
    idx.clear();
    for (size_t t = 0; t + 2 < cmd.indices.size(); t += 3) {
      uint32_t a = cmd.indices[t], b = cmd.indices[t + 1], c = cmd.indices[t + 2];
      if (a >= n || b >= n || c >= n) continue;
      if (codes[a] & codes[b] & codes[c]) continue;  // wholly beyond one side
      if (!((codes[a] | codes[b] | codes[c]) & (Near | Far))) {
        idx.insert(idx.end(), {a, b, c});
        continue;
      }
      poly.assign({{clip[a], verts[a]}, {clip[b], verts[b]}, {clip[c], verts[c]}});
      clipPolygon(poly, scratch, [](const Vector4& p) { return p.z + p.w; });
      clipPolygon(poly, scratch, [](const Vector4& p) { return p.w - p.z; });
      if (poly.size() < 3) continue;
      uint32_t base = uint32_t(verts.size());
      for (ClipVertex& cv : poly) {
        cv.v.position = toPixels(cv.clip);
        verts.push_back(cv.v);
      }
      for (uint32_t k = 1; k + 1 < poly.size(); ++k) idx.insert(idx.end(), {base, base + k, base + k + 1});
    }
  }
};

Projector& projector() {
  static Projector p;
  return p;
}
}  // namespace

RenderModule::RenderModule(RenderBackend* backend) : _backend(backend) {
  if (!_backend) {
    _own = std::make_unique<OffscreenBackend>();
    _backend = _own.get();
  }
  currentModule = this;
}

RenderModule::~RenderModule() {
  if (currentModule == this) currentModule = nullptr;
}

RenderModule* RenderModule::current() { return currentModule; }

void RenderModule::buildCameraPass(const Camera& cam) {
  RenderPass& pass = _frame.addPass();
  pass.target = cam.targetTexture;
  pass.width = cam.targetWidth();
  pass.height = cam.targetHeight();
  pass.viewport = cam.pixelRect();
  pass.clear = cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox;
  pass.clearColor = cam.backgroundColor;
  if (pass.viewport.width <= 0 || pass.viewport.height <= 0) return;

  const auto& entries = _queue.entries();
  _order.clear();
  for (const auto& e : entries) {
    bool mine = (e.kind == RenderQueue::Entry::World && Layers::inMask(e.layer, cam.cullingMask)) ||
                (e.kind == RenderQueue::Entry::ForCamera && e.camera == &cam);
    if (mine) _order.push_back(e.sequence);
  }
  std::sort(_order.begin(), _order.end(), [&](uint32_t a, uint32_t b) {
    const DrawCommand& ca = entries[a].command;
    const DrawCommand& cb = entries[b].command;
    if (ca.sortingLayer != cb.sortingLayer) return ca.sortingLayer < cb.sortingLayer;
    if (ca.order != cb.order) return ca.order < cb.order;
    return a < b;
  });

  Matrix4x4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
  Color baseTint = cam.vertexLit() ? cam.vertexLitTint : Color::white();
  const Material* replacement = cam.replacementMaterial().get();
  Projector& pr = projector();
  pr.viewport = pass.viewport;
  for (uint32_t i : _order) {
    const auto& e = entries[i];
    const DrawCommand& cmd = e.command;
    Color tint = baseTint;
    std::shared_ptr<Texture> texture = cmd.texture;
    if (replacement && e.kind == RenderQueue::Entry::World &&
        (cam.replacementTag().empty() || (e.source && e.source->compareTag(cam.replacementTag())))) {
      tint = tint * replacement->color;
      if (replacement->mainTexture) texture = replacement->mainTexture;
    }
    bool tinted = tint != Color::white();
    if (e.kind == RenderQueue::Entry::ForCamera) {
      if (!tinted) {
        pass.append(texture, cmd.blend, cmd.clip, cmd.vertices.data(), cmd.vertices.size(), cmd.indices.data(),
                    cmd.indices.size());
        continue;
      }
      pr.verts = cmd.vertices;
      for (Vertex2D& v : pr.verts) v.color = v.color * tint;
      pass.append(texture, cmd.blend, cmd.clip, pr.verts.data(), pr.verts.size(), cmd.indices.data(), cmd.indices.size());
      continue;
    }
    pr.project(cmd, vp, tint, tinted);
    pass.append(texture, cmd.blend, cmd.clip, pr.verts.data(), pr.verts.size(), pr.idx.data(), pr.idx.size());
  }
}

void RenderModule::buildScreenPass() {
  RenderPass& pass = _frame.addPass();
  pass.width = Screen::width();
  pass.height = Screen::height();
  pass.viewport = Rect(0, 0, float(pass.width), float(pass.height));
  const auto& entries = _queue.entries();
  _order.clear();
  for (const auto& e : entries)
    if (e.kind == RenderQueue::Entry::Screen) _order.push_back(e.sequence);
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

const RenderFrame& RenderModule::buildFrame() {
  _queue.clear();
  for (Renderer* r : Renderer::enabledRenderers())
    if (r->isActiveAndEnabled()) r->submit(_queue);
  RenderHooks::run(_queue);

  _frame.reset();
  _frame.screenWidth = Screen::width();
  _frame.screenHeight = Screen::height();
  std::vector<Camera*> cameras;
  for (Camera* c : Camera::allCameras())
    if (c->isActiveAndEnabled()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
    bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
    if (ta != tb) return ta;
    return a->depth < b->depth;
  });
  for (Camera* c : cameras) buildCameraPass(*c);
  buildScreenPass();
  return _frame;
}

void RenderModule::render() {
  buildFrame();
  bool bilinear = QualitySettings::current().bilinearFiltering;
  for (size_t i = 0; i < _frame.passCount; ++i) {
    RenderPass& p = _frame.passes[i];
    if (p.target) SoftwareRasterizer::drawPass(p, *p.target, 1, bilinear);
  }
  _backend->drawFrame(_frame);
}

bool RenderModule::saveScreenshot(const std::string& path) {
  auto screen = _backend->readScreen();
  if (!screen) {
    Log::error("RenderModule: no frame to save yet");
    return false;
  }
  if (!screen->savePNG(path)) return false;
  Log::info(cat("RenderModule: saved the screen to ", path));
  return true;
}

}  // namespace engine
