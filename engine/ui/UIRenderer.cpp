/*
 * Walks a canvas's graphics and submits one draw command for each that is visible, not fully
 * faded, not clipped to nothing and has triangles. The render mode comes from the root canvas,
 * while sorting layer and order come from the canvas passed in. The graphics share one mesh
 * buffer, so a mesh is copied into its command before the next is built.
 */
#include "engine/ui/UIRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"

namespace engine {

void UIRenderer::draw(Canvas* canvas, RenderQueue& queue) {
  RenderMode mode = canvas->rootCanvas()->renderMode;
  Camera* camera = canvas->eventCamera();
  bool world = mode == RenderMode::WorldSpace;
  int layer = canvas->sortingLayerValue();
  int order = canvas->sortingOrder;
  // Kept between calls: its buffers serve every graphic of every frame.
  static VertexHelper vh;
  CanvasWalk::visit(canvas, [&](const GraphicVisit& v) {
    if (!v.visible || v.alpha <= 0.0f) return;
    if (v.clip && (v.clip->width <= 0.0f || v.clip->height <= 0.0f)) return;
    Graphic* g = v.graphic;
    g->buildMesh(vh);
    if (vh.currentIndexCount() == 0) return;
    DrawCommand cmd;
    cmd.sortingLayer = layer;
    cmd.order = order;
    cmd.texture = g->mainTexture();
    cmd.clip = v.clip;
    Color tint = g->tint();
    tint.a *= v.alpha;
    const Matrix4x4& m = g->transform()->localToWorldMatrix();
    cmd.vertices.reserve(vh.vertices().size());
    for (const UIVertex& u : vh.vertices()) {
      Vertex2D out;
      out.color = u.color * tint;
      out.uv = u.uv;
      // World canvases keep local positions and hand the matrix over with the command; the other
      // modes bake it into the vertices here.
      if (world) {
        out.position = {u.position.x, u.position.y};
      } else {
        Vector3 w = m.multiplyPoint3x4(u.position);
        if (camera) {
          Vector3 sp = camera->worldToScreenPoint(w);
          out.position = {sp.x, sp.y};
        } else {
          out.position = {w.x, w.y};
        }
      }
      cmd.vertices.push_back(out);
    }
    cmd.indices = vh.indices();
    if (world) {
      cmd.transform = m;
      queue.submitWorld(std::move(cmd), g->gameObject()->layer());
    } else if (mode == RenderMode::ScreenSpaceCamera && camera) {
      queue.submitForCamera(std::move(cmd), camera);
    } else {
      // Also takes a ScreenSpaceCamera canvas that has no camera; its vertices then carry world x
      // and y as they are.
      queue.submitScreen(std::move(cmd));
    }
  });
}

}  // namespace engine
