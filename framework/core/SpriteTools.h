#pragma once
// Resolves the game's sprite reference paths: empty for none; parts joined by "+" for a
// multi-part picture (only the first part is loaded here); "atlas#sprite" for a sprite of a
// packaged atlas; anything else a packaged sprite, cached by path. Also loads pictures from
// image files and from the web.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

class SpriteTools {
public:
  // The sprite, or null (logged unless the path is empty).
  static std::shared_ptr<engine::Sprite> getSpriteFromResources(std::string_view referencePath);
  // Sets the image's sprite when one is found; leaves it as it is otherwise.
  static void replaceSpriteFromResources(engine::Image* image, std::string_view referencePath);
  static bool isMultiPartImage(std::string_view referencePath);
  static std::vector<std::string> parseSpriteList(std::string_view referencePath);
  // One part: the atlas form or a plain path; null (logged) when missing.
  static std::shared_ptr<engine::Sprite> GetOneSpriteFromResources(std::string_view part);
  // A sprite of the whole PNG or JPEG file with its pivot at the lower-left corner; null
  // (logged) when the file is missing or not an image.
  static std::shared_ptr<engine::Sprite> getSpriteFromAbsolutePath(const std::string& path);
  // Downloads the image and calls back once: with a sprite of the whole picture (pivot at the
  // lower-left corner), or with null after logging the download or decoding error.
  static engine::Routine loadSpriteFromUrl(std::string url, std::function<void(std::shared_ptr<engine::Sprite>)> resultCallback);
};
