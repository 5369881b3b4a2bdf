#pragma once
// Resources packaged with the game: files of the content folder by relative path. Paths are
// confined through SceneBuilder::resolve; a missing or refused path gives nullopt or false
// quietly, so callers decide what to log.
#include <cstdint>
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
};

}  // namespace engine
