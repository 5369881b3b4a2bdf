#include "ui/SettingsButton.h"

#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(SettingsButton) {
  r.field("rememberSelection", &SettingsButton::rememberSelection);
  r.field("rememberSelectionKey", &SettingsButton::rememberSelectionKey);
  r.field("includeInAnalytics", &SettingsButton::includeInAnalytics);
  r.field("soundFXId", &SettingsButton::soundFXId);
}

bool SettingsButton::hasValue(std::string_view key) { return engine::Prefs::hasKey(key); }
