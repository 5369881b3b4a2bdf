/*
 * Links a video player to a raw image through one render texture. SetToURL stores the address and
 * the callback, then StartNow makes the texture, listens for the prepared event and asks the
 * player to prepare. PrepareCompleted ends the listening and runs the callback, but playback
 * itself comes from update, which polls the player. The methods look the player up again each
 * time, so one that is gone is passed over.
 */
#include "ui/UIVideo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr std::string_view FILE_SCHEME = "file://";
// Sides of the render texture are capped: a view stretched by a bad layout cannot ask for a
// huge one.
constexpr float MAX_SIDE = 4096;
}  // namespace

TW_REGISTER(UIVideo) {
  r.field("player", &UIVideo::player);
  r.field("image", &UIVideo::image);
  r.field("startUrl", &UIVideo::startUrl);
  r.method("InitTexture", &UIVideo::InitTexture);
  r.method("StartNow", &UIVideo::StartNow);
  r.method("PrepareCompleted", &UIVideo::PrepareCompleted);
  r.method("PlayVideo", &UIVideo::PlayVideo);
  r.method("Stop", &UIVideo::Stop);
}

void UIVideo::awake() {
  if (!image) image = engine::Ref<engine::RawImage>(gameObject()->getComponent<engine::RawImage>());
  if (!player) player = engine::Ref<engine::VideoPlayer>(gameObject()->getComponent<engine::VideoPlayer>());
}

void UIVideo::start() {
  if (startUrl.empty()) return;
  // A content video: the player is given the file's place on disk.
  if (std::optional<std::string> path = engine::Resources::find(startUrl)) SetToURL(*path);
  else engine::Log::warning("UIVideo: no video in the content at " + startUrl);
}

void UIVideo::update() {
  // A prepared video starts by itself, and again after it ends.
  engine::VideoPlayer* p = player.get();
  if (p && p->isPrepared() && !p->isPlaying()) PlayVideo();
}

void UIVideo::Init(engine::VideoPlayer* videoPlayer) {
  player = engine::Ref<engine::VideoPlayer>(videoPlayer);
  InitTexture();
}

void UIVideo::InitTexture() {
  // Without a RectTransform the texture is a single pixel.
  int width = 1, height = 1;
  if (auto* rt = gameObject()->getComponent<engine::RectTransform>()) {
    // The finite test comes first because clamp lets NaN through. A view of 0 by 300.7 gives 1 by
    // 300, a width of 5000 gives 4096, and an infinite side gives one, not the cap.
    engine::Rect r = rt->rect();
    // Whole pixels, at least one; NaN from a broken layout gives one.
    width = int(std::clamp(std::isfinite(r.width) ? r.width : 1.0f, 1.0f, MAX_SIDE));
    height = int(std::clamp(std::isfinite(r.height) ? r.height : 1.0f, 1.0f, MAX_SIDE));
  }
  _texture = engine::RenderTexture::create(width, height);
  _texture->name = gameObject()->name() + " video";
  if (engine::VideoPlayer* p = player.get()) p->targetTexture = _texture;
  if (engine::RawImage* raw = image.get()) raw->texture = _texture;
}

void UIVideo::SetToURL(const std::string& path, std::function<void()> callback) {
  std::string address = path.starts_with(FILE_SCHEME) ? path : std::string(FILE_SCHEME) + path;
  engine::Log::info("Play video: " + address);
  if (engine::VideoPlayer* p = player.get()) p->url = address;
  else engine::Log::warning("UIVideo: no player for " + address);
  // Stored before StartNow, so it is in place however soon preparing ends. A call without a
  // callback clears the earlier one.
  prepareCallback = std::move(callback);
  StartNow();
}

void UIVideo::StartNow() {
  InitTexture();
  engine::VideoPlayer* p = player.get();
  if (!p) return;
  // Listening starts before prepare, so an event raised during that call is caught too.
  _prepared = p->prepareCompleted.addListener([this] { PrepareCompleted(); });
  p->playbackSpeed = 1.0f;
  p->prepare();
}

void UIVideo::PrepareCompleted() {
  engine::Log::info("UIVideo: Prepared " + url());
  // Dropped before the callback runs, so a callback that calls StartNow keeps the new
  // subscription.
  _prepared.reset();
  if (prepareCallback) prepareCallback();
}

void UIVideo::PlayVideo() {
  engine::Log::info("UIVideo: Play " + url());
  if (engine::VideoPlayer* p = player.get()) p->play();
}

void UIVideo::Stop() {
  if (engine::VideoPlayer* p = player.get()) p->stop();
}

std::string UIVideo::url() const {
  engine::VideoPlayer* p = player.get();
  return p ? p->url : std::string();
}
