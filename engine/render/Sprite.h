#pragma once
// A rectangle of a texture drawn as a picture: its full rectangle (the picture's extent, for
// layout), the trimmed rectangle that holds its visible pixels, a pivot and a scale. All
// rectangles are in texture pixels from the bottom-left.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite {
public:
  // A sprite of the texture's `rect` with the pivot as a fraction of it; `textureRect` is the
  // trimmed part inside it (the whole rect when not given). Null when the texture is null.
  static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f, std::optional<Rect> textureRect = std::nullopt);
  // A sprite of the whole texture.
  static std::shared_ptr<Sprite> ofTexture(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                                           float pixelsPerUnit = 100.0f);
  // From a content path: "atlas#name" is a sprite of an atlas (SpriteAtlas::load), anything
  // else an image (Texture::load), optionally described by "<image path>.sprite.json"
  // {"pivot", "pixelsPerUnit", "border", "rect"}. Null when missing (the caller logs).
  static std::shared_ptr<Sprite> load(std::string_view path);

  const std::shared_ptr<Texture>& texture() const { return _texture; }
  // The full rectangle.
  Rect rect() const { return _rect; }
  // The part of the full rectangle with pixels in the texture.
  Rect textureRect() const { return _textureRect; }
  // textureRect's corner minus rect's corner.
  Vector2 textureRectOffset() const { return _textureRect.position() - _rect.position(); }
  // Fraction of the full rectangle that sits at the object's position.
  Vector2 pivot() const { return _pivot; }
  float pixelsPerUnit() const { return _pixelsPerUnit; }
  // Size of the full rectangle in world units.
  Vector2 worldSize() const { return _rect.size() / _pixelsPerUnit; }
  // Box of the full rectangle in the sprite's local space (pivot at the origin).
  Bounds bounds() const;

  std::string name;  // the sprite's name (atlas entry or file name)
  Vector4 border;    // edges kept unscaled when drawn sliced: left, bottom, right, top, pixels
  // The path it was loaded from ("atlas#name" or a content path); empty for code-made sprites.
  std::string sourcePath;

private:
  std::shared_ptr<Texture> _texture;
  Rect _rect;
  Rect _textureRect;
  Vector2 _pivot;
  float _pixelsPerUnit = 100.0f;
};

// Scene files name a sprite by its path ("sprites/pet", "ui#coin"); a missing one is an error.
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
  static constexpr FieldKind kind = FieldKind::String;
  static JSONNode write(const std::shared_ptr<Sprite>& v);
  static bool read(const JSONNode& j, std::shared_ptr<Sprite>& v, LoadContext*, std::string& err);
  static void remap(std::shared_ptr<Sprite>&, const RemapTable&) {}
};

}  // namespace engine
