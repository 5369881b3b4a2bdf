#pragma once
// Where the media players find their files.
#include <optional>
#include <string>

namespace engine {

// The file on disk for a player's address: "file://" and a path (a downloaded file), else a
// path in the content folder. Nullopt when the content has no such file.
std::optional<std::string> mediaFilePath(const std::string& address);

}  // namespace engine
