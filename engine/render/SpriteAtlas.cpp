/*
 * Turns a JSON description into sprites that all share one texture. load() finds the description
 * file and its texture, lets fromJSON() build the sprites, then stamps each with the "path#name"
 * by which Sprite::load can find it again. Atlases are not cached here: each load() parses the
 * file anew and makes new sprite objects.
 */
#include "engine/render/SpriteAtlas.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/ContentFile.h"

namespace engine {

namespace {
bool readRect(const JSONNode& j, Rect& out, std::string& err) {
  static const char* const names[] = {"x", "y", "width", "height"};
  float v[4];
  if (!detail::readFloats(j, v, 4, names, err)) return false;
  out = Rect(v[0], v[1], v[2], v[3]);
  return true;
}

bool readPair(const JSONNode& j, float* out, int n, std::string& err) {
  static const char* const names[] = {"x", "y", "z", "w"};
  return detail::readFloats(j, out, n, names, err);
}
}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::fromJSON(const JSONNode& d, std::shared_ptr<Texture> texture, std::string& error) {
  if (!texture) {
    error = "no texture";
    return nullptr;
  }
  if (!d.isObject() || !d.get("sprites").isArray()) {
    error = "expected an object with a \"sprites\" array";
    return nullptr;
  }
  float ppu = 100.0f;
  if (JSONNode p = d.get("pixelsPerUnit"); p) {
    if (!p.isNumber() || p.floatValue() <= 0) {
      error = "pixelsPerUnit must be a positive number";
      return nullptr;
    }
    ppu = float(p.floatValue());
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->_texture = texture;
  size_t i = 0;
  for (const JSONNode& e : d.get("sprites").elements()) {
    std::string err;
    JSONNode n = e.get("name");
    Rect rect, trimmed;
    float pivot[2] = {0.5f, 0.5f};
    float border[4] = {0, 0, 0, 0};
    // The checks below form a chain in which each runs only while `ok` holds, so `err` keeps the
    // first problem found in the entry.
    bool ok = n.isString() && !n.stringValue().empty();
    if (!ok) err = "needs a name";
    if (ok && !(ok = e.get("rect") && readRect(e.get("rect"), rect, err))) err = cat("rect: ", err.empty() ? "missing" : err);
    // The default for the trimmed part has to be copied after "rect" is read and before
    // "textureRect" may replace it.
    trimmed = rect;
    if (ok && e.get("textureRect") && !(ok = readRect(e.get("textureRect"), trimmed, err))) err = cat("textureRect: ", err);
    if (ok && e.get("pivot") && !(ok = readPair(e.get("pivot"), pivot, 2, err))) err = cat("pivot: ", err);
    if (ok && e.get("border") && !(ok = readPair(e.get("border"), border, 4, err))) err = cat("border: ", err);
    // One bad entry rejects the whole atlas, with a message such as "sprites[2]: rect: missing".
    if (!ok) {
      error = cat("sprites[", i, "]: ", err);
      return nullptr;
    }
    auto s = Sprite::create(texture, rect, {pivot[0], pivot[1]}, ppu, trimmed);
    s->name = n.stringValue();
    s->border = Vector4(border[0], border[1], border[2], border[3]);
    atlas->_sprites.push_back(std::move(s));
    ++i;
  }
  return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::load(std::string_view path) {
  if (path.empty()) return nullptr;
  std::string file = cat(path, ".atlas.json");
  if (!ContentFile::find(file)) {
    // The path is taken as an exact file name only when it ends in ".json"; an image path, for
    // example, is refused here without being parsed.
    if (path.size() < 5 || path.substr(path.size() - 5) != ".json" || !ContentFile::find(path)) return nullptr;
    file = std::string(path);
  }
  auto doc = ContentFile::readJSON(file, "SpriteAtlas");
  if (!doc) return nullptr;
  // 11 and 5 are the lengths of ".atlas.json" and ".json". "atlases/ui.atlas.json" becomes
  // "atlases/ui", which also serves as the texture path when the description names none.
  std::string base = file.substr(0, file.size() - (file.ends_with(".atlas.json") ? 11 : 5));
  std::string texturePath = base;
  if (JSONNode t = doc->get("texture"); t.isString()) {
    // A named texture is relative to the atlas file's folder: "ui.png" in "atlases/ui.atlas.json"
    // gives "atlases/ui.png".
    auto slash = file.rfind('/');
    texturePath = slash == std::string::npos ? t.stringValue() : file.substr(0, slash + 1) + t.stringValue();
  }
  auto texture = Texture::load(texturePath);
  if (!texture) {
    Log::error(cat("SpriteAtlas: ", file, ": no texture at ", texturePath));
    return nullptr;
  }
  std::string error;
  auto atlas = fromJSON(*doc, texture, error);
  if (!atlas) {
    Log::error(cat("SpriteAtlas: ", file, ": ", error));
    return nullptr;
  }
  atlas->name = std::string(path);
  // fromJSON() knows no path, so sprites of an atlas built directly through it keep an empty
  // sourcePath and are written as null.
  for (auto& s : atlas->_sprites) s->sourcePath = cat(path, "#", s->name);
  return atlas;
}

// A linear search in file order; of two sprites with the same name the first is returned.
std::shared_ptr<Sprite> SpriteAtlas::getSprite(std::string_view name) const {
  for (auto& s : _sprites)
    if (s->name == name) return s;
  return nullptr;
}

}  // namespace engine
