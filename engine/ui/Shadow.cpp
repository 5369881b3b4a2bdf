/*
 * Adds offset, recoloured copies of a graphic's mesh that draw beneath it. Both modifyMesh methods
 * go through addCopyBehind, which takes the last `count` vertices as its source and puts them back
 * at the end, so calls can be chained with the same count.
 */
#include "engine/ui/Shadow.h"

#include "engine/reflect/Registry.h"
#include "engine/ui/Outline.h"

namespace engine {

TW_REGISTER(Shadow) {
  r.field("effectColor", &Shadow::effectColor);
  r.field("effectDistance", &Shadow::effectDistance);
  r.field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

TW_REGISTER(Outline) {}

void Shadow::addCopyBehind(VertexHelper& vh, int count, float x, float y) const {
  auto& verts = vh.vertices();
  auto& idx = vh.indices();
  size_t n = size_t(count);
  // The source mesh is the last `count` vertices and the triangles that use them.
  size_t base = verts.size() - n;
  std::vector<UIVertex> copy(verts.begin() + long(base), verts.end());
  for (UIVertex& v : copy) {
    v.position.x += x;
    v.position.y += y;
    // With alpha 0.5 in the effect colour and 0.8 in the vertex, the copy gets 0.4.
    float a = useGraphicAlpha ? effectColor.a * v.color.a : effectColor.a;
    v.color = effectColor.withAlpha(a);
  }
  std::vector<uint32_t> srcIdx;
  for (uint32_t i : idx)
    if (i >= base) srcIdx.push_back(i - uint32_t(base));
  // New order: existing copies, this copy, then the source on top.
  std::vector<UIVertex> src(verts.begin() + long(base), verts.end());
  verts.resize(base);
  std::vector<uint32_t> kept;
  for (uint32_t i : idx)
    if (i < base) kept.push_back(i);
  uint32_t copyStart = uint32_t(verts.size());
  verts.insert(verts.end(), copy.begin(), copy.end());
  uint32_t srcStart = uint32_t(verts.size());
  verts.insert(verts.end(), src.begin(), src.end());
  // Triangles draw in index order, so the copy's indices go in before the source's to keep it
  // underneath.
  idx = kept;
  for (uint32_t i : srcIdx) idx.push_back(copyStart + i);
  for (uint32_t i : srcIdx) idx.push_back(srcStart + i);
}

void Shadow::modifyMesh(VertexHelper& vh) {
  if (vh.currentVertCount() == 0) return;
  addCopyBehind(vh, vh.currentVertCount(), effectDistance.x, effectDistance.y);
}

void Outline::modifyMesh(VertexHelper& vh) {
  // Read once, before any copy is added: a quad of 4 vertices grows to 8, 12, 16 and 20, and its
  // original 4 stay last for the next call.
  int n = vh.currentVertCount();
  if (n == 0) return;
  float x = effectDistance.x, y = effectDistance.y;
  addCopyBehind(vh, n, x, y);
  addCopyBehind(vh, n, x, -y);
  addCopyBehind(vh, n, -x, y);
  addCopyBehind(vh, n, -x, -y);
}

}  // namespace engine
