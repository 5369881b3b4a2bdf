#pragma once
// A video shown in a raw UI image: the player draws into a render texture the size of the
// view, which the image shows. Once prepared the video plays by itself, and starts again each
// time it ends.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"

class UIVideo : public engine::Behaviour {
  TW_CLASS(UIVideo, engine::Behaviour)
public:
  // The player; the object's own when not set (Init binds another).
  engine::Ref<engine::VideoPlayer> player;
  // Shows the render texture; the object's own raw image when not set.
  engine::Ref<engine::RawImage> image;
  // Runs once the video is prepared; none for nothing.
  std::function<void()> prepareCallback;
  // A path set in the scene ("file://" or content) is played from start; empty for none.
  std::string startUrl;

  void awake() override;
  void start() override;
  void update() override;

  // Binds the player and gives it a fresh texture.
  void Init(engine::VideoPlayer* videoPlayer);
  // A new render texture the size of the view (whole pixels, at least one) becomes the
  // player's target and the image's texture; the one before it goes.
  void InitTexture();
  // Prefixes "file://" to a bare path, sets it on the player, keeps the callback, StartNow.
  void SetToURL(const std::string& path, std::function<void()> callback = {});
  // New texture, listens for the prepared event, speed 1, prepares.
  void StartNow();
  // The player's prepared event: stops listening and runs the callback.
  void PrepareCompleted();
  void PlayVideo();
  void Stop();

  // The address the player has ("file://..."); empty without a player.
  std::string url() const;
  const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return _texture; }

private:
  std::shared_ptr<engine::RenderTexture> _texture;
  engine::Subscription _prepared;
};
