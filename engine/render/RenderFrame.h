#pragma once
// One frame as the backends draw it: passes (one per camera, then one for the screen-space
// commands), each into a target with triangles already in the target's pixels (bottom-left
// origin), grouped into batches that share a texture, blend mode and clip rectangle.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class RenderTexture;
class Texture;

struct RenderBatch {
  std::shared_ptr<Texture> texture;  // null: plain colour
  BlendMode blend = BlendMode::Alpha;
  std::optional<Rect> clip;          // target pixels; the pass viewport applies anyway
  uint32_t firstIndex = 0;           // into the pass's indices
  uint32_t indexCount = 0;
};

struct RenderPass {
  std::shared_ptr<RenderTexture> target;  // null: the screen
  int width = 0;                          // target size, pixels
  int height = 0;
  Rect viewport;                          // pixels the pass may touch
  bool clear = false;                     // fills the viewport with clearColor first
  Color clearColor;
  std::vector<Vertex2D> vertices;         // target pixels
  std::vector<uint32_t> indices;
  std::vector<RenderBatch> batches;

  // Appends a command's triangles (vertices already in target pixels), merging with the
  // last batch when texture, blend and clip agree.
  void append(const std::shared_ptr<Texture>& texture, BlendMode blend, const std::optional<Rect>& clip,
              const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount);
  void reset();
  size_t triangleCount() const { return indices.size() / 3; }
};

struct RenderFrame {
  int screenWidth = 0;
  int screenHeight = 0;
  // The first passCount are this frame's, in drawing order: render-texture cameras, screen
  // cameras, then the screen-space pass. Those after them only keep their buffers for reuse.
  std::vector<RenderPass> passes;
  size_t passCount = 0;

  RenderPass& addPass();
  void reset() { passCount = 0; }
  size_t triangleCount() const;
};

}  // namespace engine
