/*
 * Plays sounds through SoundFXManager for a button's clicks and pointer events. Clicks arrive
 * through a listener attached in start, pointer events through the handler interfaces.
 */
#include "audio/ButtonSoundFX.h"

#include "audio/SoundFXManager.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Button.h"

using namespace engine;

TW_REGISTER(ButtonSoundFX) {
  r.field("onClickSoundFX", &ButtonSoundFX::onClickSoundFX);
  r.field("onButtonDownSoundFX", &ButtonSoundFX::onButtonDownSoundFX);
  r.field("onButtonUpSoundFX", &ButtonSoundFX::onButtonUpSoundFX);
}

namespace {
void playId(const std::string& id) {
  if (!id.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(id);
}
}  // namespace

void ButtonSoundFX::start() {
  // An id that is empty here leaves clicks unheard for good, even if one is set later.
  if (onClickSoundFX.empty()) return;
  if (Button* button = getComponent<Button>()) {
    Ref<ButtonSoundFX> self(this);
    // Holds a Ref, checked at each click, instead of a raw this; the id is read then, so changing
    // it takes effect.
    _clickListener = button->onClick.addListener([self] {
      if (ButtonSoundFX* b = self.get()) playId(b->onClickSoundFX);
    });
  }
}

void ButtonSoundFX::onPointerDown(PointerEventData&) { playId(onButtonDownSoundFX); }

void ButtonSoundFX::onPointerUp(PointerEventData&) { playId(onButtonUpSoundFX); }
