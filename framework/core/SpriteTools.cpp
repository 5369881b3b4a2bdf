/*
 * Turns a reference path, a file or a download into a sprite. Packaged references are cut at the
 * first "+" and then go either to an atlas or to the resource cache. Files and downloads are
 * decoded into a texture that a new sprite wraps, without passing through that cache. Failures are
 * logged and end in a null sprite.
 */
#include "framework/core/SpriteTools.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/WebRequest.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "framework/core/CachedResources.h"

using namespace engine;

std::shared_ptr<Sprite> SpriteTools::GetOneSpriteFromResources(std::string_view part) {
  // "ui#coin" asks the atlas "ui" for the sprite "coin"; the split is at the first '#'.
  if (size_t hash = part.find('#'); hash != std::string_view::npos) {
    std::string_view atlasName = part.substr(0, hash);
    auto atlas = SpriteAtlas::load(atlasName);
    if (!atlas) {
      Log::error(cat("Atlas not not found from Resources: ", atlasName));
      return nullptr;
    }
    return atlas->getSprite(part.substr(hash + 1));
  }
  return CachedResources::Load<Sprite>(part);
}

std::shared_ptr<Sprite> SpriteTools::getSpriteFromResources(std::string_view referencePath) {
  if (referencePath.empty()) return nullptr;
  // Without a '+', find gives npos and substr keeps the whole path; "a+b" gives "a".
  std::string_view part = referencePath.substr(0, referencePath.find('+'));
  auto sprite = GetOneSpriteFromResources(part);
  // Logs the full reference, so a missing atlas leaves two lines: its own and this one.
  if (!sprite) Log::error(cat("Sprite could not be loaded from Resources: ", referencePath));
  return sprite;
}

void SpriteTools::replaceSpriteFromResources(Image* image, std::string_view referencePath) {
  if (!image) return;
  if (auto sprite = getSpriteFromResources(referencePath)) image->sprite = sprite;
}

bool SpriteTools::isMultiPartImage(std::string_view referencePath) {
  return referencePath.find('+') != std::string_view::npos;
}

// Empty parts are kept: "a+b" gives "a" and "b", "a+" gives "a" and an empty string, and an empty
// path gives one empty string.
std::vector<std::string> SpriteTools::parseSpriteList(std::string_view referencePath) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    size_t at = referencePath.find('+', from);
    parts.emplace_back(referencePath.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

std::shared_ptr<Sprite> SpriteTools::getSpriteFromAbsolutePath(const std::string& path) {
  std::error_code ec;
  // The error_code form makes a failed lookup answer false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::error(cat("Sprite could not be loaded from absolute path: ", path));
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto texture = Texture::decode(bytes);
  if (!texture) {
    Log::error(cat("Sprite could not be loaded from absolute path: ", path));
    return nullptr;
  }
  return Sprite::ofTexture(texture, {0, 0});
}

// The url and callback are taken by value because the coroutine must still own them after it is
// suspended and the caller has moved on.
Routine SpriteTools::loadSpriteFromUrl(std::string url, std::function<void(std::shared_ptr<Sprite>)> resultCallback) {
  auto request = WebRequests::shared().get(url);
  co_await request;
  std::shared_ptr<Sprite> sprite;
  if (!request->error().empty()) {
    Log::error(cat("SpriteTools: could not download ", url, ": ", request->error()));
  } else if (auto texture = Texture::decode(request->bytes())) {
    sprite = Sprite::ofTexture(texture, {0, 0});
  } else {
    Log::error(cat("SpriteTools: the download from ", url, " is not an image"));
  }
  // Reached after success and failure alike, so a waiting caller gets its answer either way.
  if (resultCallback) resultCallback(sprite);
}
