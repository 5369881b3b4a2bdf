#pragma once
// Shows the last recording's thumbnail when the recorder has one (never on this platform, so
// the image stays disabled) and shares it on request.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/RatioKeeper.h"
#include "engine/ui/RawImage.h"

class ReplayThumbnail : public engine::Behaviour {
  TW_CLASS(ReplayThumbnail, engine::Behaviour)
public:
  engine::Ref<engine::RatioKeeper> aspectRatioFitter;  // optional
  engine::Ref<engine::RawImage> image;
  bool updateOnEnable = true;

  void onEnable() override;
  void updateThumbnail();
  void setThumbnail(std::shared_ptr<engine::Texture> thumbnail);
  void shareThumbnail();
};
