#pragma once
// A process-wide cache of packaged resources by path. A path is loaded once, also when the load
// found nothing, so a missing resource is not searched for again. Resource kinds load through
// ResourceLoader<T> (by default T::load(path) returning std::shared_ptr<T>). A resource that only
// the cache holds goes at engine::Resources::unloadUnusedAssets (and loads again when asked);
// a path found empty stays known as empty.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Resources.h"

template <class T>
struct ResourceLoader {
  static std::shared_ptr<T> load(std::string_view path) { return T::load(path); }
};

class CachedResources {
public:
  // The resource at the path as a T, or null. A path cached as another kind answers null with
  // an error line instead of converting.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path);

  // Whether the path has an entry (found or not).
  static bool isCached(std::string_view path) { return resourceCache().count(std::string(path)) != 0; }

private:
  struct Entry {
    const std::type_info* kind = nullptr;  // the kind it was loaded as
    std::shared_ptr<void> resource;        // null when the load found nothing
  };
  static std::unordered_map<std::string, Entry>& resourceCache() {
    static std::unordered_map<std::string, Entry> cache;
    static const bool joined = [] {
      engine::Resources::addAssetCache([] {
        return size_t(std::erase_if(cache, [](const auto& entry) { return entry.second.resource.use_count() == 1; }));
      });
      return true;
    }();
    (void)joined;
    return cache;
  }
};

template <class T>
std::shared_ptr<T> CachedResources::Load(std::string_view path) {
  auto& cache = resourceCache();
  std::string key(path);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, Entry{&typeid(T), ResourceLoader<T>::load(path)}).first;
  if (!it->second.resource) return nullptr;
  if (*it->second.kind != typeid(T)) {
    engine::Log::error(engine::cat("CachedResources: ", key, " was loaded as another kind of resource than asked for"));
    return nullptr;
  }
  return std::static_pointer_cast<T>(it->second.resource);
}
