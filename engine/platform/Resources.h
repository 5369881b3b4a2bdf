#pragma once
// Resources packaged with the game: files of the content folder by relative path. Paths are
// confined through SceneBuilder::resolve; a missing or refused path gives nullopt or false
// quietly, so callers decide what to log.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
  // The text of the first regular file among the path as given, path + ".json", path + ".txt".
  static std::optional<std::string> loadText(std::string_view path);
  // The bytes of the file at exactly that path.
  static std::optional<std::vector<uint8_t>> loadBytes(std::string_view path);
  // Whether loadText would find a file for the path.
  static bool exists(std::string_view path);
  // Full path of the file loadText would read; nullopt when there is none.
  static std::optional<std::string> find(std::string_view path);

  // Lets go of every loaded asset that only a cache still holds, so that its memory is freed;
  // what a live object uses stays cached. Textures, materials, fonts and audio clips are cached
  // weakly and go with their last user; this reaches the caches that keep their assets (the
  // animation clips and controllers, and those that joined through addAssetCache). Answers how
  // many assets were let go.
  static size_t unloadUnusedAssets();
  // A cache that keeps its assets joins unloadUnusedAssets: `release` lets go of the entries
  // that nothing else holds and answers how many.
  static void addAssetCache(std::function<size_t()> release);
};

}  // namespace engine
