#pragma once
// Finding the render resources' files in the content folder (paths confined by
// SceneBuilder::resolve).
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/JSON.h"

namespace engine {

class ContentFile {
public:
  // The full path when `relative` names a regular file inside the content folder.
  static std::optional<std::string> find(std::string_view relative);
  // Reads a JSON file known to exist; null with a log line from `who` when it is bad.
  static std::optional<JSONNode> readJSON(std::string_view relative, std::string_view who);
};

}  // namespace engine
