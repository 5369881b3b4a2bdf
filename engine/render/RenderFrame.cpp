/*
 * Gathers a frame's triangles into passes and batches. addPass hands out a cleared pass, and
 * append fills it in drawing order; passes are recycled between frames so that their vectors keep
 * their capacity.
 */
#include "engine/render/RenderFrame.h"

namespace engine {

void RenderPass::append(const std::shared_ptr<Texture>& texture, BlendMode blend, const std::optional<Rect>& clip,
                        const Vertex2D* v, size_t vertexCount, const uint32_t* idx, size_t indexCount) {
  if (indexCount == 0) return;
  uint32_t base = uint32_t(vertices.size());
  vertices.insert(vertices.end(), v, v + vertexCount);
  // Looks just at the last batch, which preserves drawing order: textures A, B, A make three
  // batches.
  if (batches.empty() || batches.back().texture != texture || batches.back().blend != blend || batches.back().clip != clip)
    batches.push_back({texture, blend, clip, uint32_t(indices.size()), 0});
  // Incoming indices count from the command's own first vertex; with 4 vertices already present,
  // 0, 1, 2 become 4, 5, 6.
  for (size_t i = 0; i < indexCount; ++i) indices.push_back(base + idx[i]);
  batches.back().indexCount += uint32_t(indexCount);
}

void RenderPass::reset() {
  target.reset();
  width = height = 0;
  viewport = Rect();
  clear = false;
  clearColor = Color();
  vertices.clear();
  indices.clear();
  batches.clear();
}

RenderPass& RenderFrame::addPass() {
  // Growing the vector can move the passes, so a reference from an earlier addPass must not be
  // used after this call.
  if (passCount == passes.size()) passes.emplace_back();
  RenderPass& p = passes[passCount++];
  p.reset();
  return p;
}

size_t RenderFrame::triangleCount() const {
  size_t n = 0;
  for (size_t i = 0; i < passCount; ++i) n += passes[i].triangleCount();
  return n;
}

}  // namespace engine
