/*
 * Resolves a player's address: a path behind the file scheme is returned without a lookup,
 * anything else goes to Resources::find.
 */
#include "engine/media/MediaFile.h"

#include <string_view>

#include "engine/platform/Resources.h"

namespace engine {

std::optional<std::string> mediaFilePath(const std::string& address) {
  constexpr std::string_view FILE_SCHEME = "file://";
  if (address.starts_with(FILE_SCHEME)) return address.substr(FILE_SCHEME.size());
  return Resources::find(address);
}

}  // namespace engine
