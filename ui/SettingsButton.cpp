/*
 * Shared helpers for controls that store a setting: a key lookup, a toggle sound, a change report
 * and a test for clicks bound in the scene. Nothing here reads rememberSelection or
 * includeInAnalytics, so a derived control has to test those flags itself.
 */
#include "ui/SettingsButton.h"

#include "audio/SoundFXManager.h"
#include "audio/SoundFXMulti.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "services/Analytics.h"

TW_REGISTER(SettingsButton) {
  r.field("rememberSelection", &SettingsButton::rememberSelection);
  r.field("rememberSelectionKey", &SettingsButton::rememberSelectionKey);
  r.field("includeInAnalytics", &SettingsButton::includeInAnalytics);
  r.field("soundFXId", &SettingsButton::soundFXId);
}

bool SettingsButton::hasValue(std::string_view key) { return engine::Prefs::hasKey(key); }

void SettingsButton::playToggleSound(bool on) const {
  if (soundFXId.empty() || !SoundFXManager::hasInstance()) return;
  if (SoundFXMulti* multi = SoundFXManager::i()->getSoundFXMulti(soundFXId))
    multi->setClipIndexWithName(on ? "toggle_on" : "toggle_off")->play();
}

bool SettingsButton::boundInScene(const engine::EventBase& clicks) const {
  // Both the object and the method name must match; a binding to another control does not count.
  for (const engine::PersistentCall& call : clicks.persistent)
    if (call.target.get() == this && call.method == "changeState") return true;
  return false;
}

void SettingsButton::reportChange(std::string_view event, const std::string* value) const {
  if (!Analytics::hasInstance()) return;
  // An empty string is still sent as a value; only null leaves it out.
  if (value) Analytics::i()->customEvent(event, "id", rememberSelectionKey, "Value", *value);
  else Analytics::i()->customEvent(event, "id", rememberSelectionKey);
}
