/*
 * Asks the recorder for a thumbnail and puts it into the image once it arrives. The image's
 * enabled state doubles as the sign that there is a picture: it is switched off before each
 * request, on only when a texture comes, and tested before sharing.
 */
#include "gameplay/replay/ReplayThumbnail.h"

#include "engine/reflect/Registry.h"
#include "gameplay/replay/ReplayRecorder.h"

TW_REGISTER(ReplayThumbnail) {
  r.field("aspectRatioFitter", &ReplayThumbnail::aspectRatioFitter);
  r.field("image", &ReplayThumbnail::image);
  r.field("updateOnEnable", &ReplayThumbnail::updateOnEnable);
  r.method("updateThumbnail", &ReplayThumbnail::updateThumbnail);
  r.method("shareThumbnail", &ReplayThumbnail::shareThumbnail);
}

void ReplayThumbnail::onEnable() {
  if (updateOnEnable && image) updateThumbnail();
  else if (engine::RawImage* i = image.get()) i->setEnabled(false);
}

void ReplayThumbnail::updateThumbnail() {
  // Off before asking, so an old picture does not remain when the answer is null or there is no
  // recorder.
  if (engine::RawImage* i = image.get()) i->setEnabled(false);
  if (!ReplayRecorder::hasInstance()) return;
  // The callback holds a handle instead of this, so an answer that comes after the viewer is gone
  // is dropped.
  engine::Ref<ReplayThumbnail> self(this);
  ReplayRecorder::i()->getLastRecordingThumbnail([self](std::shared_ptr<engine::Texture> t) {
    if (ReplayThumbnail* s = self.get()) s->setThumbnail(std::move(t));
  });
}

void ReplayThumbnail::setThumbnail(std::shared_ptr<engine::Texture> thumbnail) {
  engine::RawImage* i = image.get();
  if (!thumbnail || !i) return;
  i->setEnabled(true);
  i->texture = thumbnail;
  // The height test avoids a division by zero; a 1920 by 1080 picture sets a ratio of about 1.78.
  if (engine::RatioKeeper* f = aspectRatioFitter.get(); f && thumbnail->height() > 0)
    f->setRatio(float(thumbnail->width()) / float(thumbnail->height()));
}

void ReplayThumbnail::shareThumbnail() {
  engine::RawImage* i = image.get();
  if (!i || !i->enabled() || !ReplayRecorder::hasInstance()) return;
  ReplayRecorder::i()->shareThumbnail(i->texture);
}
