#pragma once
// Loaded animation content (clips, controllers) by content path. An entry is made again when
// the file's cached document changed, so edits to content reach new loads. An entry that only
// the cache holds goes at Resources::unloadUnusedAssets.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/json/JSON.h"
#include "engine/platform/Resources.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

// `make(document, path, error)` builds a T from the file's document, or null with the error.
template <class T, class Make>
std::shared_ptr<const T> loadCachedContent(std::string_view relativePath, std::string& error, Make&& make) {
  struct Entry {
    JSONNode doc;
    std::shared_ptr<const T> value;
  };
  static std::unordered_map<std::string, Entry> cache;
  static const bool joined = [] {
    Resources::addAssetCache([] {
      return size_t(std::erase_if(cache, [](const auto& entry) { return entry.second.value.use_count() == 1; }));
    });
    return true;
  }();
  (void)joined;
  auto doc = SceneBuilder::readJSON(relativePath, error);
  if (!doc) return nullptr;
  std::string key(relativePath);
  if (auto it = cache.find(key); it != cache.end() && it->second.doc.sameNode(*doc)) return it->second.value;
  std::shared_ptr<T> value = make(*doc, relativePath, error);
  if (!value) return nullptr;
  value->source = key;
  cache[key] = Entry{*doc, value};
  return value;
}

// The problems found in a content file, one per line.
inline std::string joinFaults(const std::vector<std::string>& faults) {
  std::string out;
  for (auto& f : faults) out += (out.empty() ? "" : "\n") + f;
  return out;
}

// Fields that hold content shared by path: written as the path, read by loading it; a path
// that does not load fails the read with the loader's error. `what` names it in errors.
template <class T>
struct ContentPathCodec {
  static constexpr FieldKind kind = FieldKind::Other;
  static JSONNode write(const std::shared_ptr<const T>& v) {
    if (!v || v->source.empty()) return JSONNode::null();
    return JSONNode(v->source);
  }
  static bool read(const JSONNode& j, std::shared_ptr<const T>& v, LoadContext*, std::string& err) {
    if (j.isNull()) {
      v.reset();
      return true;
    }
    if (!j.isString()) return detail::wrongKind(T::contentKind, j, err);
    auto loaded = T::load(j.stringValue(), err);
    if (!loaded) return false;
    v = std::move(loaded);
    return true;
  }
  static void remap(std::shared_ptr<const T>&, const RemapTable&) {}
};

}  // namespace engine
