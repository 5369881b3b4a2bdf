#pragma once
// What gets drawn in one frame: triangle lists with a texture (or plain colour), sort keys, an
// optional clip rectangle and a blend mode. Renderers and render hooks submit commands while
// the frame renders; the render module then turns them into one list per camera and target
// and hands that to a backend. Commands draw by (sortingLayer, order), then submission order.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/RenderHooks.h"

namespace engine {

class Camera;
class GameObject;
class Texture;

struct Vertex2D {
  Vector2 position;  // world units (with the command's transform) or screen pixels
  Color color;       // multiplies the texture
  Vector2 uv;        // texture coordinates, (0, 0) bottom-left
};

enum class BlendMode { Alpha, Additive };

struct DrawCommand {
  int sortingLayer = 0; int order = 0;          // sort keys (then submission order)
  std::shared_ptr<Texture> texture;              // null: plain colour
  std::vector<Vertex2D> vertices; std::vector<uint32_t> indices;  // triangles
  std::optional<Rect> clip;                      // in screen pixels (bottom-left origin)
  BlendMode blend = BlendMode::Alpha;
  // World commands only: places the vertices (which lie in its local x-y plane) in the world.
  Matrix4x4 transform;
  // World commands only: local z of each vertex (empty: all 0), for meshes with depth.
  std::vector<float> z;
};

class RenderQueue {
public:
  // During render(): world-space commands drawn by every camera whose culling mask has `layer`.
  void submitWorld(DrawCommand cmd, int layer);
  // The same from a scene object's renderer (cameras replace the look of tagged objects).
  void submitWorld(DrawCommand cmd, int layer, const GameObject* source);
  // During render(): screen-space commands (vertices in pixels, bottom-left origin), drawn after
  // all cameras, in submission order after sorting by (sortingLayer, order).
  void submitScreen(DrawCommand cmd);
  // Camera-space canvases: commands in screen pixels drawn by one camera, sorted with its world commands.
  void submitForCamera(DrawCommand cmd, const Camera* camera);

  // One submitted command and where it goes.
  struct Entry {
    enum Kind { World, Screen, ForCamera };
    DrawCommand command;
    Kind kind = World;
    int layer = 0;                   // World: the object layer
    const Camera* camera = nullptr;  // ForCamera: the camera
    uint32_t sequence = 0;           // submission order
    const GameObject* source = nullptr;  // World: the object drawing it, when known
    bool bounded = false;            // World: `bounds` holds the world box of what it draws
    Bounds bounds;
  };
  const std::vector<Entry>& entries() const { return _entries; }
  size_t size() const { return _entries.size(); }
  void clear() { _entries.clear(); }
  // Gives the entries from index `first` on the world box of what they draw (for culling).
  void setBounds(size_t first, const Bounds& bounds);

private:
  void push(DrawCommand&& cmd, Entry::Kind kind, int layer, const Camera* camera);
  std::vector<Entry> _entries;
};

}  // namespace engine
