#include "engine/platform/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/scene/SceneBuilder.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// The confined full path when it names a regular file (directories and devices do not count).
std::optional<std::string> regularFile(std::string_view relative) {
  auto path = SceneBuilder::resolve(relative);
  if (!path) return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(*path, ec)) return std::nullopt;
  return path;
}

template <class Container>
std::optional<Container> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Container out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> Resources::find(std::string_view path) {
  if (auto p = regularFile(path)) return p;
  for (std::string_view extension : {".json", ".txt"}) {
    std::string candidate(path);
    candidate += extension;
    if (auto p = regularFile(candidate)) return p;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path) {
  auto full = find(path);
  if (!full) return std::nullopt;
  return readWhole<std::string>(*full);
}

std::optional<std::vector<uint8_t>> Resources::loadBytes(std::string_view path) {
  auto full = regularFile(path);
  if (!full) return std::nullopt;
  return readWhole<std::vector<uint8_t>>(*full);
}

bool Resources::exists(std::string_view path) { return find(path).has_value(); }

namespace {
std::vector<std::function<size_t()>>& assetCaches() {
  static std::vector<std::function<size_t()>> caches;
  return caches;
}
}  // namespace

void Resources::addAssetCache(std::function<size_t()> release) {
  if (release) assetCaches().push_back(std::move(release));
}

size_t Resources::unloadUnusedAssets() {
  // An asset let go may have been the last user of another (a controller of its clips), so
  // the caches are asked again until none lets go of anything.
  size_t released = 0, pass = 0;
  do {
    pass = 0;
    for (auto& release : assetCaches()) pass += release();
    released += pass;
  } while (pass > 0);
  return released;
}

}  // namespace engine
