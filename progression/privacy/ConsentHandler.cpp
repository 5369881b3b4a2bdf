/*
 * Keeps each area's consent flags as integer preferences and turns them into what the ad system
 * and attribution are told. A setter writes its flag first and calls the handler's hook second,
 * because the hooks read the stored flags back. A detection enters through
 * setIsNeededBasedOnCountryCode, an answer to the prompt through setDialogPrompted and
 * setCurrentConsentState. The GDPR handler submits one boolean; the CCPA handler submits a boolean
 * with a privacy string, which it also stores.
 */
#include "progression/privacy/ConsentHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "progression/ads/AdSystemManager.h"
#include "progression/privacy/CountryDetector.h"
#include "progression/privacy/PrivacyManager.h"
#include "services/AttributionInitializer.h"

using engine::cat;

// The method is virtual, so a call through this entry runs the derived handler's version.
TW_REGISTER(ConsentHandler) { r.method("submitCurrentConsent", &ConsentHandler::submitCurrentConsent); }

TW_REGISTER(GDPRConsentHandler) { r.field("gdprLocales", &GDPRConsentHandler::gdprLocales); }

TW_REGISTER(CCPAConsentHandler) {
  r.field("ccpaLocales", &CCPAConsentHandler::ccpaLocales);
  r.field("CCPA_Code_NotInActiveLocation", &CCPAConsentHandler::CCPA_Code_NotInActiveLocation);
  r.field("CCPA_Code_NoDialogPrompted_NoConsent", &CCPAConsentHandler::CCPA_Code_NoDialogPrompted_NoConsent);
  r.field("CCPA_Code_DialogPrompted_NoConsent", &CCPAConsentHandler::CCPA_Code_DialogPrompted_NoConsent);
  r.field("CCPA_Code_Consent", &CCPAConsentHandler::CCPA_Code_Consent);
}

namespace {
const char* trueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

// The prefix keeps the handlers apart: GDPRConsentHandler.dialogPrompted and
// CCPAConsentHandler.dialogPrompted are separate keys.
bool ConsentHandler::getPrefsBool(std::string_view key) const {
  return engine::Prefs::getInt(cat(getPrefsKeyPrefix(), ".", key), 0) != 0;
}

void ConsentHandler::setPrefsBool(std::string_view key, bool value) {
  engine::Prefs::setInt(cat(getPrefsKeyPrefix(), ".", key), value ? 1 : 0);
}

// Tests for the key itself, since a stored 0 (not needed there) and no detection at all both read
// false through getPrefsBool.
bool ConsentHandler::locationKnown() const {
  return engine::Prefs::hasKey(cat(getPrefsKeyPrefix(), ".neededInCurrentLocation"));
}

// Creates the key that locationKnown() looks for, and runs the hook even when the value is
// unchanged, so a repeated detection submits again.
void ConsentHandler::setNeededInCurrentLocation(bool to) {
  setPrefsBool("neededInCurrentLocation", to);
  neededInCurrentLocationChanged(to);
}

void ConsentHandler::setCurrentConsentState(bool to) {
  setPrefsBool("currentConsentState", to);
  currentConsentStateChanged(to);
}

void ConsentHandler::setDialogPrompted(bool to) {
  setPrefsBool("dialogPrompted", to);
  dialogPromptedChanged(to);
}

bool ConsentHandler::debugLogs() { return PrivacyManager::hasInstance() && PrivacyManager::i()->debug; }

void ConsentHandler::attributionFollows(bool allowed) {
  if (!AttributionInitializer::hasInstance()) return;
  if (allowed)
    AttributionInitializer::i()->activate();
  else
    AttributionInitializer::i()->deactivate();
}

GDPRConsentHandler::GDPRConsentHandler()
    : gdprLocales{"AT", "BE", "BG", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HR", "HU", "IE",
                  "IS", "IT", "LI", "LV", "LT", "LU", "MT", "NO", "NL", "PL", "PT", "RO", "SK", "SI",
                  "ES", "SE", "GB", "AX", "GP", "GF", "MQ", "RE", "YT", "MF", "IM", "GI", "AD", "SM"} {}

void GDPRConsentHandler::submitConsent(bool state) {
  if (AdSystemManager::hasInstance()) AdSystemManager::i()->setGDPRUserConsent(state);
  if (debugLogs()) engine::Log::info(cat("GDPRConsentHandler: GDPR consent applied: ", trueFalse(state)));
}

void GDPRConsentHandler::submitCurrentConsent() {
  // Until a location is known nobody has said the rules do not apply: no consent yet.
  if (!locationKnown() && PrivacyManager::hasInstance() && PrivacyManager::i()->_awaitingLocation()) {
    submitConsent(false);
    return;
  }
  // A stored grant or a place outside the rules submits true; only needed without a grant submits
  // false.
  submitConsent(currentConsentState() || !neededInCurrentLocation());
}

// Outside the area a stored refusal does not count, so true goes out; inside it the stored answer
// does.
void GDPRConsentHandler::neededInCurrentLocationChanged(bool to) { submitConsent(to ? currentConsentState() : true); }

void GDPRConsentHandler::currentConsentStateChanged(bool allowed) {
  // Where the rules do not apply the flag is stored but not sent on, as its value would not change
  // the submission there.
  if (!neededInCurrentLocation()) return;
  submitConsent(allowed);
  attributionFollows(allowed);
}

void GDPRConsentHandler::setIsNeededBasedOnCountryCode(const std::string& code, const std::string& region) {
  const bool needed = CountryDetector::checkIfLocaleInAreaList(code, region, gdprLocales);
  setNeededInCurrentLocation(needed);
  if (debugLogs()) engine::Log::info(cat("GDPRConsentHandler: GDPR needed: ", trueFalse(needed)));
}

// The tests run from the widest rule to the narrowest, so a consent flag set before the prompt was
// answered still gives 1NNY.
std::string CCPAConsentHandler::getCurrentPrivacyString() const {
  if (!neededInCurrentLocation()) return CCPA_Code_NotInActiveLocation;
  if (!dialogPrompted()) return CCPA_Code_NoDialogPrompted_NoConsent;
  return currentConsentState() ? CCPA_Code_Consent : CCPA_Code_DialogPrompted_NoConsent;
}

void CCPAConsentHandler::submitConsent(bool state, const std::string& privacyCode) {
  // Written only when it changes: a start that submits the same string stores nothing.
  if (!engine::Prefs::hasKey(privacyStringKey) || engine::Prefs::getString(privacyStringKey) != privacyCode)
    engine::Prefs::setString(privacyStringKey, privacyCode);
  if (AdSystemManager::hasInstance()) AdSystemManager::i()->setCCPAUserConsent(state, privacyCode);
  if (debugLogs())
    engine::Log::info(cat("CCPAConsentHandler: CCPA consent applied: ", trueFalse(state), " ", privacyCode));
}

void CCPAConsentHandler::submitCurrentConsent() { submitConsent(currentConsentState(), getCurrentPrivacyString()); }

// Submits in both directions, since the location alone changes the string: leaving the area turns
// it into 1---.
void CCPAConsentHandler::neededInCurrentLocationChanged(bool) { submitCurrentConsent(); }

void CCPAConsentHandler::currentConsentStateChanged(bool allowed) {
  if (!neededInCurrentLocation()) return;
  submitCurrentConsent();
  attributionFollows(allowed);
}

// The prompt flag is part of the string: setting it moves an unconsented player from 1NNY to 1YYY,
// and a grant written afterwards moves that to 1YNY.
void CCPAConsentHandler::dialogPromptedChanged(bool to) {
  if (to) submitCurrentConsent();
}

void CCPAConsentHandler::setIsNeededBasedOnCountryCode(const std::string& code, const std::string& region) {
  // With the default list, US with region California matches as US/California, while US without a
  // region does not.
  const bool needed = CountryDetector::checkIfLocaleInAreaList(code, region, ccpaLocales);
  setNeededInCurrentLocation(needed);
  if (debugLogs()) engine::Log::info(cat("CCPAConsentHandler: CCPA needed: ", trueFalse(needed)));
}
