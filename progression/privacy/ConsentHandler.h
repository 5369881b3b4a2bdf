#pragma once
// The consent rules of one area (the European or the Californian one). Each handler keeps three
// stored flags under its prefix: whether consent is needed where the player was last detected,
// whether the player allowed personalised ads and tracking, and whether the player answered the
// prompt while it was needed. Writing a flag always runs its hook, which hands the stored state
// to the ad network and wakes or puts attribution to sleep.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeInfo.h"

class ConsentHandler : public engine::Behaviour {
  TW_CLASS(ConsentHandler, engine::Behaviour)
public:
  // Integer preferences: not 0 reads true, absent reads false.
  bool neededInCurrentLocation() const { return getPrefsBool("neededInCurrentLocation"); }
  bool currentConsentState() const { return getPrefsBool("currentConsentState"); }
  bool dialogPrompted() const { return getPrefsBool("dialogPrompted"); }
  void setNeededInCurrentLocation(bool to);
  void setCurrentConsentState(bool to);
  void setDialogPrompted(bool to);

  bool dialogPromptNeeded() const { return !dialogPrompted() && neededInCurrentLocation() && !currentConsentState(); }
  bool toggleButtonShouldBeOn() const { return neededInCurrentLocation() && currentConsentState(); }
  // A detection has been stored under this handler (the flag exists, whatever its value).
  bool locationKnown() const;

  virtual void neededInCurrentLocationChanged(bool to) = 0;
  virtual void currentConsentStateChanged(bool allowed) = 0;
  virtual void dialogPromptedChanged(bool to) = 0;
  virtual std::string getPrefsKeyPrefix() const = 0;
  // Hands the stored state to the ad network.
  virtual void submitCurrentConsent() = 0;
  // Takes a detection result.
  virtual void setIsNeededBasedOnCountryCode(const std::string& code, const std::string& region) = 0;
  virtual bool ageGateNeeded() const { return false; }
  virtual bool canAttributionBeStarted() const { return currentConsentState() || !neededInCurrentLocation(); }

  bool getPrefsBool(std::string_view key) const;
  void setPrefsBool(std::string_view key, bool value);

protected:
  // The privacy manager's debug flag.
  static bool debugLogs();
  // Wakes attribution when allowed, else puts it to sleep (none in the scene: nothing).
  static void attributionFollows(bool allowed);
};

class GDPRConsentHandler : public ConsentHandler {
  TW_CLASS(GDPRConsentHandler, ConsentHandler)
public:
  // Area prefixes (country codes) where the European rules apply.
  std::vector<std::string> gdprLocales;

  GDPRConsentHandler();

  // Passes the consent to the ad system when there is one.
  void submitConsent(bool state);

  void neededInCurrentLocationChanged(bool to) override;
  void currentConsentStateChanged(bool allowed) override;
  void dialogPromptedChanged(bool) override {}
  std::string getPrefsKeyPrefix() const override { return "GDPRConsentHandler"; }
  // Where the rules do not apply consent is submitted as granted.
  void submitCurrentConsent() override;
  void setIsNeededBasedOnCountryCode(const std::string& code, const std::string& region) override;
};

class CCPAConsentHandler : public ConsentHandler {
  TW_CLASS(CCPAConsentHandler, ConsentHandler)
public:
  // Area prefixes ("US/California") where the Californian rules apply.
  std::vector<std::string> ccpaLocales{"US/California"};
  // US privacy strings: version, notice given, opted out of sale, covered by the agreement.
  std::string CCPA_Code_NotInActiveLocation = "1---";
  std::string CCPA_Code_NoDialogPrompted_NoConsent = "1NNY";
  std::string CCPA_Code_DialogPrompted_NoConsent = "1YYY";
  std::string CCPA_Code_Consent = "1YNY";

  static constexpr const char* privacyStringKey = "IABUSPrivacy_String";

  std::string getCurrentPrivacyString() const;
  // Stores the code and passes both to the ad system when there is one.
  void submitConsent(bool state, const std::string& privacyCode);

  void neededInCurrentLocationChanged(bool to) override;
  void currentConsentStateChanged(bool allowed) override;
  void dialogPromptedChanged(bool to) override;
  std::string getPrefsKeyPrefix() const override { return "CCPAConsentHandler"; }
  void submitCurrentConsent() override;
  void setIsNeededBasedOnCountryCode(const std::string& code, const std::string& region) override;
  bool ageGateNeeded() const override { return neededInCurrentLocation(); }
};
