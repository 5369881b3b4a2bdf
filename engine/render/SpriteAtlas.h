#pragma once
// Several sprites packed into one texture, described by a JSON file:
//   {"texture": "ui.png" (beside the atlas file), "pixelsPerUnit": 100,
//    "sprites": [{"name": "coin", "rect": [x, y, w, h], "textureRect": [x, y, w, h],
//                 "pivot": [0.5, 0.5], "border": [l, b, r, t]}, ...]}
// Rectangles are texture pixels from the bottom-left; "textureRect" (the trimmed part with
// pixels) defaults to "rect"; a trimmed rect may reach beyond the texture.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

class SpriteAtlas {
public:
  // "atlases/ui" reads atlases/ui.atlas.json (or the exact path). Null when missing or bad;
  // a bad file is logged, a missing one left to the caller.
  static std::shared_ptr<SpriteAtlas> load(std::string_view path);
  // Builds an atlas over a texture from a parsed description (its "texture" is not read).
  static std::shared_ptr<SpriteAtlas> fromJSON(const JSONNode& description, std::shared_ptr<Texture> texture,
                                               std::string& error);

  // The sprite with that name, or null.
  std::shared_ptr<Sprite> getSprite(std::string_view name) const;
  size_t spriteCount() const { return _sprites.size(); }
  const std::vector<std::shared_ptr<Sprite>>& sprites() const { return _sprites; }
  const std::shared_ptr<Texture>& texture() const { return _texture; }
  std::string name;  // the path it was loaded from

private:
  std::shared_ptr<Texture> _texture;
  std::vector<std::shared_ptr<Sprite>> _sprites;
};

}  // namespace engine
