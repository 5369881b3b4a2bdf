#pragma once
// How a renderer colours its triangles: a tint, a main texture placed by scale and offset
// (texture coordinate * scale + offset) and a blend mode. Renderers share a material unless
// one asks for its own copy. Content files describe one as JSON:
//   {"name": "rope", "color": "#FFFFFFFF", "mainTexture": "textures/rope",
//    "mainTextureScale": [1, 1], "mainTextureOffset": [0, 0], "blend": "alpha" | "additive"}
#include <memory>
#include <string>
#include <string_view>

#include "engine/json/JSON.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class Texture;

class Material {
public:
  std::string name;                      // for log lines
  Color color = Color::white();          // multiplies the vertex colours
  std::shared_ptr<Texture> mainTexture;  // null: plain colour
  Vector2 mainTextureScale{1.0f, 1.0f};  // texture repeats (with a repeating texture)
  Vector2 mainTextureOffset;             // texture shift, in texture widths and heights
  BlendMode blend = BlendMode::Alpha;    // how drawn pixels combine with those behind

  static std::shared_ptr<Material> create(Color color = Color::white(), std::shared_ptr<Texture> texture = nullptr);
  // A content JSON file ("materials/rope" also finds materials/rope.mat.json); shared while
  // in use. Null when missing; a bad file is logged.
  static std::shared_ptr<Material> load(std::string_view path);
  // Reads the members above from a JSON object; false with `error`.
  static std::shared_ptr<Material> fromJSON(const JSONNode& j, std::string& error);
  JSONNode toJSON() const;

  // Texture coordinates after scale and offset.
  Vector2 transformUV(Vector2 uv) const { return {uv.x * mainTextureScale.x + mainTextureOffset.x, uv.y * mainTextureScale.y + mainTextureOffset.y}; }

  // The content path it was loaded from; empty for materials made in code or inline.
  std::string sourcePath;
};

// Scene files give a material as a content path or an inline JSON object.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static constexpr FieldKind kind = FieldKind::Json;
  static JSONNode write(const std::shared_ptr<Material>& v);
  static bool read(const JSONNode& j, std::shared_ptr<Material>& v, LoadContext*, std::string& err);
  static void remap(std::shared_ptr<Material>&, const RemapTable&) {}
};

}  // namespace engine
