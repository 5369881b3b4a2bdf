/*
 * Builds sprites over shared textures, either from values given in code or from a content path,
 * and converts them to and from the path stored in JSON. Loading splits on '#': atlas paths are
 * handed to SpriteAtlas, while image paths first get a sprite of the whole texture, which is
 * replaced if a description file beside the image can be read. The path kept in sourcePath is what
 * lets a loaded sprite be written out again.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/ContentFile.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       std::optional<Rect> textureRect) {
  if (!texture) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->_texture = std::move(texture);
  s->_rect = rect;
  s->_textureRect = textureRect ? *textureRect : rect;
  s->_pivot = pivot;
  // Zero, negative and NaN scales fall back to 100, so worldSize() can divide by the result.
  s->_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  s->name = s->_texture->name;
  return s;
}

std::shared_ptr<Sprite> Sprite::ofTexture(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
  if (!texture) return nullptr;
  // The size has to be read before the texture is moved into create().
  Rect r(0, 0, float(texture->width()), float(texture->height()));
  return create(std::move(texture), r, pivot, pixelsPerUnit);
}

// A 200 x 100 pixel sprite at 100 pixels per unit with pivot (0.5, 0) measures 2 x 1 units; its
// low corner is (-1, 0) and the centre of the box (0, 0.5).
Bounds Sprite::bounds() const {
  Vector2 size = worldSize();
  Vector2 lo = Vector2::scale(-_pivot, size);
  return Bounds(Vector3(lo + size * 0.5f), Vector3(size));
}

namespace {
// An absent key counts as success and leaves the caller's defaults in `out`.
bool readVector(const JSONNode& j, const char* key, float* out, int n, std::string& err) {
  JSONNode v = j.get(key);
  if (!v) return true;
  static const char* const names[] = {"x", "y", "z", "w"};
  if (!detail::readFloats(v, out, n, names, err)) {
    err = cat(key, ": ", err);
    return false;
  }
  return true;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::load(std::string_view path) {
  if (path.empty()) return nullptr;
  // The first '#' splits the path, so a sprite name may itself contain '#'.
  if (auto hash = path.find('#'); hash != std::string_view::npos) {
    auto atlas = SpriteAtlas::load(path.substr(0, hash));
    if (!atlas) return nullptr;
    return atlas->getSprite(path.substr(hash + 1));
  }
  auto texture = Texture::load(path);
  if (!texture) return nullptr;
  auto sprite = ofTexture(texture);
  sprite->sourcePath = std::string(path);
  std::string meta = cat(path, ".sprite.json");
  // From here on the plain whole-texture sprite is the fallback: a description that is absent or
  // malformed costs its settings, not the picture.
  if (!ContentFile::find(meta)) return sprite;
  auto doc = ContentFile::readJSON(meta, "Sprite");
  if (!doc) return sprite;
  float pivot[2] = {0.5f, 0.5f};
  float rect[4] = {0, 0, float(texture->width()), float(texture->height())};
  float border[4] = {0, 0, 0, 0};
  float ppu = 100.0f;
  std::string err;
  if (JSONNode p = doc->get("pixelsPerUnit"); p && p.isNumber()) ppu = float(p.floatValue());
  if (!readVector(*doc, "pivot", pivot, 2, err) || !readVector(*doc, "border", border, 4, err)) {
    Log::error(cat("Sprite: ", meta, ": ", err));
    return sprite;
  }
  static const char* const rectNames[] = {"x", "y", "width", "height"};
  if (JSONNode r = doc->get("rect"); r && !detail::readFloats(r, rect, 4, rectNames, err)) {
    Log::error(cat("Sprite: ", meta, ": rect: ", err));
    return sprite;
  }
  // Rectangle, pivot and scale are set only in create(), so a second sprite is made; border and
  // path are not among its parameters and must be assigned afterwards.
  auto made = create(texture, Rect(rect[0], rect[1], rect[2], rect[3]), {pivot[0], pivot[1]}, ppu);
  made->border = Vector4(border[0], border[1], border[2], border[3]);
  made->sourcePath = sprite->sourcePath;
  return made;
}

// A sprite made in code has no path, so it is written as null and reads back as no sprite.
JSONNode FieldCodec<std::shared_ptr<Sprite>>::write(const std::shared_ptr<Sprite>& v) {
  if (!v || v->sourcePath.empty()) return JSONNode::null();
  return JSONNode(v->sourcePath);
}

bool FieldCodec<std::shared_ptr<Sprite>>::read(const JSONNode& j, std::shared_ptr<Sprite>& v, LoadContext*,
                                               std::string& err) {
  if (j.isNull() || (j.isString() && j.stringValue().empty())) {
    v.reset();
    return true;
  }
  if (!j.isString()) return detail::wrongKind("a sprite path", j, err);
  // The old sprite is already gone when loading fails: `v` is then null.
  v = Sprite::load(j.stringValue());
  if (!v) {
    err = cat("no sprite at ", j.stringValue());
    return false;
  }
  return true;
}

}  // namespace engine
