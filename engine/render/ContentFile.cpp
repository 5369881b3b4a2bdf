/*
 * Finds and reads content files through SceneBuilder, reporting failure as an empty optional.
 */
#include "engine/render/ContentFile.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

std::optional<std::string> ContentFile::find(std::string_view relative) {
  auto full = SceneBuilder::resolve(relative);
  // With an error code, a failed file query counts as not found instead of throwing.
  std::error_code ec;
  if (!full || !std::filesystem::is_regular_file(*full, ec)) return std::nullopt;
  return full;
}

std::optional<JSONNode> ContentFile::readJSON(std::string_view relative, std::string_view who) {
  std::string error;
  auto doc = SceneBuilder::readJSON(relative, error);
  if (!doc) Log::error(cat(who, ": ", error));
  return doc;
}

}  // namespace engine
