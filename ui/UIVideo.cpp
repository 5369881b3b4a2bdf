#include "ui/UIVideo.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Texture.h"

namespace {
constexpr std::string_view FILE_SCHEME = "file://";
}

TW_REGISTER(UIVideo) {
  r.field("image", &UIVideo::image);
  r.method("StartNow", &UIVideo::StartNow);
  r.method("PlayVideo", &UIVideo::PlayVideo);
  r.method("Stop", &UIVideo::Stop);
}

void UIVideo::awake() {
  if (!image) image = engine::Ref<engine::RawImage>(gameObject()->getComponent<engine::RawImage>());
}

void UIVideo::update() {
  // A prepared video starts by itself, and again after it ends.
  if (prepared && !playing) PlayVideo();
}

void UIVideo::SetToURL(const std::string& path, std::function<void()> callback) {
  url = path.starts_with(FILE_SCHEME) ? path : std::string(FILE_SCHEME) + path;
  engine::Log::info("Play video: " + url);
  prepareCallback = std::move(callback);
  StartNow();
}

std::string UIVideo::stillPathFor(const std::string& videoPath) {
  std::string path = videoPath.starts_with(FILE_SCHEME) ? videoPath.substr(FILE_SCHEME.size()) : videoPath;
  return std::filesystem::path(path).replace_extension(".png").string();
}

void UIVideo::StartNow() {
  prepared = false;
  playing = false;
  std::shared_ptr<engine::Texture> still;
  if (!url.empty())
    if (auto bytes = engine::FileUtil::readFile(stillPathFor(url))) still = engine::Texture::decode(*bytes);
  // The still of an earlier video goes when this one has none: the image shows nothing.
  if (engine::RawImage* raw = image.get()) {
    raw->texture = still;
    raw->setEnabled(still != nullptr);
  }
  PrepareCompleted();
}

void UIVideo::PrepareCompleted() {
  engine::Log::info("UIVideo: Prepared " + url);
  prepared = true;
  if (prepareCallback) prepareCallback();
}

void UIVideo::PlayVideo() {
  engine::Log::info("UIVideo: Play " + url);
  playing = true;
}

void UIVideo::Stop() { playing = false; }
