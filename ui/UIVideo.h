#pragma once
// A video shown in a raw UI image. The engine has no video decoder: a video shows its first
// frame as a still, read from the PNG beside the file (intro.webm -> intro.png), or nothing
// when there is none. Preparing, the prepared callback and playing follow a video's course,
// so callers that wait for the prepared video go on as they would.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RawImage.h"

class UIVideo : public engine::Behaviour {
  TW_CLASS(UIVideo, engine::Behaviour)
public:
  // Shows the still; the object's own raw image when not set.
  engine::Ref<engine::RawImage> image;
  // Runs once the video is prepared; none for nothing.
  std::function<void()> prepareCallback;
  // The address in use ("file://..."), and the course of the video.
  std::string url;
  bool prepared = false;
  bool playing = false;

  void awake() override;
  void update() override;

  // Prefixes "file://" to a bare path, keeps the callback and starts preparing.
  void SetToURL(const std::string& path, std::function<void()> callback = {});
  // Prepares the video at url: reads its still.
  void StartNow();
  // The video is prepared: runs the callback.
  void PrepareCompleted();
  void PlayVideo();
  void Stop();

  // The still's file for a video file: the same name with ".png" in place of its extension.
  static std::string stillPathFor(const std::string& videoPath);
};
