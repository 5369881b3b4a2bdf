#pragma once
// Asks for privacy consent only where the player's location needs it. At start it hands the
// stored consents to the ad network, starts attribution only when both consent handlers allow
// it, and starts the country detection whose answer updates the handlers. It opens the consent
// prompt while an answer is needed and keeps the settings toggle of targeted ads.
//
// Only an explicit accept grants consent: closing the prompt (the back key, cancel) leaves it
// unanswered, and reading the privacy policy shows the policy and opens the prompt again.
// The manager listens to its detector itself (a scene binding passes no code and region): an
// answer updates both handlers, then the toggle. Attribution waits until the location is settled in this launch (an earlier detection stored,
// or this launch's detection answered or failed) and then only where the handlers allow it.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

class CCPAConsentHandler;
class CountryDetector;
class GDPRConsentHandler;
class ToggleButton;

class PrivacyManager : public SingletonBehaviour<PrivacyManager> {
  TW_CLASS(PrivacyManager, engine::Behaviour)
public:
  engine::Ref<GDPRConsentHandler> gdprConsentHandler;
  engine::Ref<CCPAConsentHandler> ccpaConsentHandler;
  engine::Ref<CountryDetector> countryDetector;
  bool startDetectionProcedureAtStart = true;
  // The consent prompt: OK or the first custom button accepts, the second declines, the third
  // shows the policy; cancel and the back key leave it unanswered.
  MessageBoxView privacyMessage;
  // On while targeted ads are allowed; its press reopens the prompt.
  engine::Ref<ToggleButton> revokeTargettedAdsButton;
  // Raised after the prompt has been answered.
  engine::Event<> privacyDetectionComplete;
  // Raised when the player asks to read the privacy policy.
  engine::Event<> viewPrivacyPolicyCallback;
  // The policy page opened with the engine's link opening after that event; empty: none.
  std::string privacyPolicyUrl;
  // Log lines; the handlers read it too.
  bool debug = false;

  // The GDPR handler's, then the CCPA handler's stored consent to the ad network; then the toggle.
  // Called at start and by the ad system before the network starts.
  void submitAllCurrentConsents();
  void startDetectionProcedure();
  void updateToggleButtonState();
  bool isConcentRequired() const;
  // Detector listeners.
  void countryReceived();
  void countryDetectionError();
  void showConsentPromptIfRequired();
  void showConsentRequestPrompt();
  bool isAgeGateNeeded() const;
  // The prompt's answer.
  void userReturnedFromPrivacyMessageWithAdSetting(MessageBox::Result result);
  void setConsent(bool to);
  // With the age gate, the prompt's toggle decides instead of `to`.
  void setConsentAfterAgeGateCheck(bool to);
  void viewPrivacyPolicy();
  // The settings toggle was pressed: it changes only through the prompt's answer.
  void revokeTargettedAdsPressed(bool on);

  // The consent prompt is on screen or waiting in the message box's queue.
  bool _promptOpen() const;
  // No location is stored yet and this launch's detection has not answered.
  bool _awaitingLocation() const { return _awaiting; }
  // Raised after a detected location has reached the handlers.
  engine::Event<> _locationDetected;

  void awake() override;
  void start() override;

private:
  // The detection answered or failed: held-back consents and attribution go ahead.
  void locationSettled();
  // Starts attribution once the location is settled and both handlers allow it.
  void startAttributionIfAllowed();

  std::shared_ptr<MessageBoxView> _prompt;  // the queued clone of the prompt
  bool _attributionDecided = false;         // attribution was started or refused in this launch
  bool _awaiting = false;
  engine::Subscription _detected, _failed;  // on the detector's events
};

// Opens the consent prompt when enabled, while an answer is needed.
// While enabled it also opens it when a detected location comes to need an answer.
class ShowPrivacyConsentIfNeeded : public engine::Behaviour {
  TW_CLASS(ShowPrivacyConsentIfNeeded, engine::Behaviour)
public:
  bool openOnEnable = true;

  void onEnable() override;
  void onDisable() override;

private:
  engine::Subscription _detected;
};

// Shows its target, when enabled, exactly while the player's location needs consent.
class ActiveBasedOnConsentRequired : public engine::Behaviour {
  TW_CLASS(ActiveBasedOnConsentRequired, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;

  void onEnable() override;
};
