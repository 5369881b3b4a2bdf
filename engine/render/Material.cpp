/*
 * Creates materials in code or from JSON and writes them back. `load` finds a content file, parses
 * it with `fromJSON` and shares the result through a cache; the field codec lets a scene value be
 * either a path, which goes through `load`, or an inline object, which goes straight to
 * `fromJSON`.
 */
#include "engine/render/Material.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/ContentFile.h"
#include "engine/render/Texture.h"

namespace engine {

std::shared_ptr<Material> Material::create(Color color, std::shared_ptr<Texture> texture) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->mainTexture = std::move(texture);
  return m;
}

std::shared_ptr<Material> Material::fromJSON(const JSONNode& j, std::string& error) {
  if (!j.isObject()) {
    error = cat("expected an object, got ", jsonKindName(j));
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  // Members left out keep their defaults. The first bad or unknown one ends the reading with null,
  // so a misspelt key is reported rather than ignored.
  for (auto& [key, v] : j.members()) {
    std::string err;
    bool ok = true;
    if (key == "name") {
      ok = FieldCodec<std::string>::read(v, m->name, nullptr, err);
    } else if (key == "color") {
      ok = FieldCodec<Color>::read(v, m->color, nullptr, err);
    } else if (key == "mainTexture") {
      ok = FieldCodec<std::shared_ptr<Texture>>::read(v, m->mainTexture, nullptr, err);
    } else if (key == "mainTextureScale") {
      ok = FieldCodec<Vector2>::read(v, m->mainTextureScale, nullptr, err);
    } else if (key == "mainTextureOffset") {
      ok = FieldCodec<Vector2>::read(v, m->mainTextureOffset, nullptr, err);
    } else if (key == "blend") {
      if (v.isString() && v.stringValue() == "alpha") m->blend = BlendMode::Alpha;
      else if (v.isString() && v.stringValue() == "additive") m->blend = BlendMode::Additive;
      else ok = false, err = "expected \"alpha\" or \"additive\"";
    } else {
      ok = false;
      err = "unknown member";
    }
    if (!ok) {
      error = cat(key, ": ", err);
      return nullptr;
    }
  }
  return m;
}

JSONNode Material::toJSON() const {
  JSONNode j = JSONNode::object();
  if (!name.empty()) j.set("name", JSONNode(name));
  j.set("color", JSONNode(color.toHex()));
  // A texture without a source path has nothing to be written as and is left out.
  if (mainTexture && !mainTexture->sourcePath().empty()) j.set("mainTexture", JSONNode(mainTexture->sourcePath()));
  j.set("mainTextureScale", FieldCodec<Vector2>::write(mainTextureScale));
  j.set("mainTextureOffset", FieldCodec<Vector2>::write(mainTextureOffset));
  j.set("blend", JSONNode(blend == BlendMode::Additive ? "additive" : "alpha"));
  return j;
}

std::shared_ptr<Material> Material::load(std::string_view path) {
  // Weak pointers, so the cache alone does not keep a material alive.
  static std::unordered_map<std::string, std::weak_ptr<Material>> cache;
  std::string file = cat(path, ".mat.json");
  auto full = ContentFile::find(file);
  if (!full) {
    file = std::string(path);
    full = ContentFile::find(file);
    if (!full) return nullptr;
  }
  // Keyed by the full path found, so "materials/rope" and "materials/rope.mat.json" share one
  // material when they lead to the same file. Its `name` and `sourcePath` then stem from the
  // spelling that loaded it.
  if (auto it = cache.find(*full); it != cache.end())
    if (auto m = it->second.lock()) return m;
  auto doc = ContentFile::readJSON(file, "Material");
  if (!doc) return nullptr;
  std::string error;
  auto m = fromJSON(*doc, error);
  if (!m) {
    Log::error(cat("Material: ", file, ": ", error));
    return nullptr;
  }
  if (m->name.empty()) m->name = std::string(path);
  m->sourcePath = std::string(path);
  // Stored only on success: a file that failed is read again by the next call.
  cache[*full] = m;
  return m;
}

JSONNode FieldCodec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& v) {
  if (!v) return JSONNode::null();
  // The path wins over the contents, so changes made in code to a loaded material are not written.
  if (!v->sourcePath.empty()) return JSONNode(v->sourcePath);
  return v->toJSON();
}

bool FieldCodec<std::shared_ptr<Material>>::read(const JSONNode& j, std::shared_ptr<Material>& v, LoadContext*,
                                                 std::string& err) {
  if (j.isNull()) {
    v.reset();
    return true;
  }
  if (j.isObject()) {
    // An inline object makes a new material on each read, shared with no other field.
    v = Material::fromJSON(j, err);
    return v != nullptr;
  }
  if (!j.isString()) return detail::wrongKind("a material path or object", j, err);
  // `load` returns null for a missing file and for a bad one alike, so both give the error below.
  v = Material::load(j.stringValue());
  if (!v) {
    err = cat("no material at ", j.stringValue());
    return false;
  }
  return true;
}

}  // namespace engine
