/*
 * Joins country detection, the consent prompt, the two consent handlers and the start of
 * attribution. awake connects the callbacks; start submits the stored consents and begins a
 * detection, whose result is written to the handlers before the toggle, attribution and prompt
 * listeners react. An answer to the prompt goes back into the handlers, whose hooks submit it.
 * While a first location is awaited, the attribution decision is held back until the detection
 * succeeds or fails.
 */
#include "progression/privacy/PrivacyManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "progression/privacy/ConsentHandler.h"
#include "progression/privacy/CountryDetector.h"
#include "services/Attribution.h"
#include "services/AttributionInitializer.h"
#include "ui/ToggleButton.h"

using engine::cat;

TW_REGISTER(PrivacyManager) {
  r.field("gdprConsentHandler", &PrivacyManager::gdprConsentHandler);
  r.field("ccpaConsentHandler", &PrivacyManager::ccpaConsentHandler);
  r.field("countryDetector", &PrivacyManager::countryDetector);
  r.field("startDetectionProcedureAtStart", &PrivacyManager::startDetectionProcedureAtStart);
  r.field("privacyMessage", &PrivacyManager::privacyMessage);
  r.field("privacyPolicyUrl", &PrivacyManager::privacyPolicyUrl);
  r.field("revokeTargettedAdsButton", &PrivacyManager::revokeTargettedAdsButton);
  r.field("privacyDetectionComplete", &PrivacyManager::privacyDetectionComplete);
  r.field("viewPrivacyPolicyCallback", &PrivacyManager::viewPrivacyPolicyCallback);
  r.field("debug", &PrivacyManager::debug);
  r.method("submitAllCurrentConsents", &PrivacyManager::submitAllCurrentConsents);
  r.method("startDetectionProcedure", &PrivacyManager::startDetectionProcedure);
  r.method("updateToggleButtonState", &PrivacyManager::updateToggleButtonState);
  r.method("countryReceived", &PrivacyManager::countryReceived);
  r.method("countryDetectionError", &PrivacyManager::countryDetectionError);
  r.method("showConsentPromptIfRequired", &PrivacyManager::showConsentPromptIfRequired);
  r.method("showConsentRequestPrompt", &PrivacyManager::showConsentRequestPrompt);
  r.method("userReturnedFromPrivacyMessageWithAdSetting", &PrivacyManager::userReturnedFromPrivacyMessageWithAdSetting);
  r.method("setConsent", &PrivacyManager::setConsent);
  r.method("setConsentAfterAgeGateCheck", &PrivacyManager::setConsentAfterAgeGateCheck);
  r.method("viewPrivacyPolicy", &PrivacyManager::viewPrivacyPolicy);
  r.method("revokeTargettedAdsPressed", &PrivacyManager::revokeTargettedAdsPressed);
}

TW_REGISTER(ShowPrivacyConsentIfNeeded) { r.field("openOnEnable", &ShowPrivacyConsentIfNeeded::openOnEnable); }

TW_REGISTER(ActiveBasedOnConsentRequired) { r.field("target", &ActiveBasedOnConsentRequired::target); }

namespace {
// Visits GDPR first, then CCPA, and skips a missing one. With no handlers a caller keeps its
// starting value: nothing needed, attribution allowed.
template <class F>
void eachHandler(PrivacyManager& m, F&& f) {
  if (ConsentHandler* g = m.gdprConsentHandler.get()) f(*g);
  if (ConsentHandler* c = m.ccpaConsentHandler.get()) f(*c);
}
}  // namespace

void PrivacyManager::awake() {
  // The callbacks hold a Ref instead of this, so a call that arrives after the manager is gone
  // does nothing.
  engine::Ref<PrivacyManager> self(this);
  privacyMessage.setCallback([self](MessageBox::Result result) {
    if (PrivacyManager* m = self.get()) m->userReturnedFromPrivacyMessageWithAdSetting(result);
  });
  CountryDetector* detector = countryDetector.get();
  if (!detector) return;
  _detected = detector->countryDetectionCallback.addListener([self](std::string code, std::string region) {
    PrivacyManager* m = self.get();
    if (!m) return;
    // The handlers must store the new flags first: the toggle, the attribution decision and the
    // prompt listeners all read them.
    eachHandler(*m, [&](ConsentHandler& h) { h.setIsNeededBasedOnCountryCode(code, region); });
    m->countryReceived();
    m->_locationDetected.invoke();
  });
  _failed = detector->countryDetectionFailedCallback.addListener([self] {
    if (PrivacyManager* m = self.get()) m->countryDetectionError();
  });
}

void PrivacyManager::start() {
  // Without a stored location attribution waits for this launch's detection to settle it.
  bool known = true;
  // One handler without a stored location is enough to make the location unknown.
  eachHandler(*this, [&](ConsentHandler& h) { known = known && h.locationKnown(); });
  // Set before the submission, during which the GDPR handler asks whether a location is awaited,
  // and before the detection, which can fail within the call and end the wait at once.
  _awaiting = startDetectionProcedureAtStart && countryDetector.get() && !known;
  submitAllCurrentConsents();
  // A returning player's stored flags decide at once, although a new detection still runs below.
  if (!_awaiting) startAttributionIfAllowed();
  if (startDetectionProcedureAtStart) startDetectionProcedure();
}

void PrivacyManager::submitAllCurrentConsents() {
  eachHandler(*this, [](ConsentHandler& h) { h.submitCurrentConsent(); });
  updateToggleButtonState();
}

void PrivacyManager::startDetectionProcedure() {
  if (CountryDetector* d = countryDetector.get()) d->startDetection();
}

void PrivacyManager::updateToggleButtonState() {
  ToggleButton* toggle = revokeTargettedAdsButton.get();
  if (!toggle) return;
  bool on = false;
  eachHandler(*this, [&](ConsentHandler& h) { on = on || h.toggleButtonShouldBeOn(); });
  // On when at least one handler both needs consent and has it.
  toggle->changeStateTo(on, false);
}

bool PrivacyManager::isConcentRequired() const {
  bool needed = false;
  // The cast only satisfies eachHandler's signature; the lambda changes nothing.
  eachHandler(const_cast<PrivacyManager&>(*this), [&](ConsentHandler& h) { needed = needed || h.neededInCurrentLocation(); });
  return needed;
}

void PrivacyManager::countryReceived() {
  updateToggleButtonState();
  locationSettled();
}

void PrivacyManager::countryDetectionError() {
  updateToggleButtonState();
  locationSettled();
}

void PrivacyManager::locationSettled() {
  // Without a wait there is nothing held back: the handlers' hooks have already submitted a new
  // location.
  if (!_awaiting) return;
  // Cleared before submitting, or after a failed detection the GDPR handler would still see an
  // open location and send false again.
  _awaiting = false;
  // The consents held back while the location was open go out as the stored flags say.
  submitAllCurrentConsents();
  startAttributionIfAllowed();
}

void PrivacyManager::startAttributionIfAllowed() {
  if (_attributionDecided) return;
  // A refusal settles it too, so init() is not tried again by this manager. Later consent changes
  // reach attribution through the handlers' attributionFollows.
  _attributionDecided = true;
  bool allowed = true;
  // Every handler present must agree; one that needs consent and lacks it is enough to stop the
  // start.
  eachHandler(*this, [&](ConsentHandler& h) { allowed = allowed && h.canAttributionBeStarted(); });
  if (debug) engine::Log::info(cat("PrivacyManager: Attribution allowed at start: ", allowed ? "True" : "False"));
  if (allowed && AttributionInitializer::hasInstance()) AttributionInitializer::i()->init();
}

void PrivacyManager::showConsentPromptIfRequired() {
  bool needed = false;
  // A handler asks for the prompt only while consent is needed, not granted and not yet answered,
  // so a refusal is not questioned again here.
  eachHandler(*this, [&](ConsentHandler& h) { needed = needed || h.dialogPromptNeeded(); });
  if (needed) showConsentRequestPrompt();
}

bool PrivacyManager::_promptOpen() const {
  if (!_prompt || !MessageBox::hasInstance()) return false;
  const MessageBox* box = MessageBox::i();
  // The prompt counts as open while it is on screen or still waiting in the box's list. A
  // remembered view found in neither place does not block a new one.
  return box->_shownView() == _prompt || std::find(box->views.begin(), box->views.end(), _prompt) != box->views.end();
}

void PrivacyManager::showConsentRequestPrompt() {
  // One prompt at a time: a second one queued behind it would ask the same question again.
  if (_promptOpen()) return;
  // Set at each opening, because a detection since the last one may have changed whether the age
  // gate applies.
  privacyMessage.showToggleButton = isAgeGateNeeded();
  _prompt = privacyMessage.open();
}

bool PrivacyManager::isAgeGateNeeded() const {
  bool gate = false;
  eachHandler(const_cast<PrivacyManager&>(*this), [&](ConsentHandler& h) { gate = gate || h.ageGateNeeded(); });
  return gate;
}

void PrivacyManager::userReturnedFromPrivacyMessageWithAdSetting(MessageBox::Result result) {
  // Forgotten first, so that _promptOpen() cannot hold back the prompt that is reopened after the
  // policy.
  _prompt.reset();
  if (result == MessageBox::Result::CUSTOM3) {
    // Reading the policy is no answer: the policy shows and the question comes back.
    viewPrivacyPolicy();
    showConsentRequestPrompt();
    return;
  }
  // Only a tap on accept grants and only a tap on decline refuses. Closing the prompt leaves it
  // unanswered, to be asked again; the back key presses the row's first button, which for this
  // prompt must not count as a tap on it.
  const bool backKey = engine::Input::keyPressed(engine::KeyCode::Escape);
  if (result == MessageBox::Result::CANCEL || backKey) {
    if (debug) engine::Log::info("PrivacyManager: Consent prompt closed without an answer");
    return;
  }
  // Marked before the consent is written, so the CCPA string already counts the prompt as
  // answered: an accept passes through 1YYY to 1YNY. Handlers outside their area stay unmarked and
  // can still ask if the player is later found there.
  eachHandler(*this, [](ConsentHandler& h) {
    if (h.neededInCurrentLocation()) h.setDialogPrompted(true);
  });
  // CUSTOM2 is the decline; any other result that gets this far counts as accept, subject to the
  // age gate.
  if (result == MessageBox::Result::CUSTOM2)
    setConsent(false);
  else
    setConsentAfterAgeGateCheck(true);
  privacyDetectionComplete.invoke();
}

void PrivacyManager::setConsentAfterAgeGateCheck(bool to) {
  // Under the age gate the message's toggle replaces the argument: accepting with the toggle off
  // stores false, and so does a missing message box.
  if (isAgeGateNeeded()) to = MessageBox::hasInstance() && MessageBox::i()->getLastToggleButtonPosition();
  setConsent(to);
}

void PrivacyManager::setConsent(bool to) {
  if (ToggleButton* toggle = revokeTargettedAdsButton.get()) toggle->changeStateTo(to, false);
  eachHandler(*this, [to](ConsentHandler& h) {
    // Writing the flag runs the handler's hook, which submits it and wakes or rests attribution. A
    // handler outside its area keeps its old answer.
    if (h.neededInCurrentLocation()) h.setCurrentConsentState(to);
  });
  if (to && Attribution::hasInstance()) Attribution::i()->markConsentGranted();
  if (debug) engine::Log::info(cat("PrivacyManager: Consent changed to: ", to ? "True" : "False"));
}

void PrivacyManager::viewPrivacyPolicy() {
  // Raised before the address is checked, so listeners can show the policy themselves when no
  // address is set.
  viewPrivacyPolicyCallback.invoke();
  if (privacyPolicyUrl.empty()) return;
  if (engine::SystemInfo* system = engine::Services::systemInfo()) system->openURL(privacyPolicyUrl);
}

void PrivacyManager::revokeTargettedAdsPressed(bool on) {
  // Puts the toggle back to where it was before the press, because only an answer changes the
  // consent; setConsent moves it then, and a closed prompt leaves it matching the stored state.
  if (ToggleButton* toggle = revokeTargettedAdsButton.get()) toggle->changeStateTo(!on, false);
  // Opens without asking dialogPromptNeeded(), since this player may well have answered before and
  // wants to change it.
  showConsentRequestPrompt();
}

void ShowPrivacyConsentIfNeeded::onEnable() {
  if (!openOnEnable || !PrivacyManager::hasInstance()) return;
  PrivacyManager* m = PrivacyManager::i();
  // Asks at once for a location stored earlier, then again after each detection while enabled; the
  // open-prompt check keeps the two from stacking.
  m->showConsentPromptIfRequired();
  engine::Ref<PrivacyManager> manager(m);
  _detected = m->_locationDetected.addListener([manager] {
    if (PrivacyManager* p = manager.get()) p->showConsentPromptIfRequired();
  });
}

// Ends the listening, so a detection that completes while this is disabled opens no prompt from
// here.
void ShowPrivacyConsentIfNeeded::onDisable() { _detected.reset(); }

// Evaluated only on enabling: a location found later shows at the next enable. Without a manager
// the target is switched off.
void ActiveBasedOnConsentRequired::onEnable() {
  if (engine::GameObject* t = target.get())
    t->setActive(PrivacyManager::hasInstance() && PrivacyManager::i()->isConcentRequired());
}
