// Privacy consent: what the detected location and the player's answer leave in the stored
// flags and the US privacy string, that only an explicit accept grants, that closing the prompt
// or reading the policy is no answer, and that attribution waits for the location and the answer.
#include <gtest/gtest.h>

#include <optional>

#include "PrivacyFixture.h"
#include "progression/privacy/EulaDialog.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"
#include "ui/ToggleButton.h"

namespace privacytest {
namespace {

using Result = MessageBox::Result;

// Each row is a first launch of its own: detect, ask for the prompt, perhaps press a button, then
// compare what is stored and what the other systems were told. GDPR consent needs only the accept;
// CCPA consent needs the accept and the age toggle, so "CCPA accepted, no age" counts as answered
// but not as consent.
TEST_F(PrivacyTest, TheLocationAndTheAnswerDecideTheStoredFlags) {
  struct Case {
    const char* name;
    const char* code;
    const char* region;
    std::optional<Result> answer;  // none: the prompt is left alone
    bool ageToggle;                // the prompt's toggle as pressed
    bool prompt;                   // the prompt opened
    bool gdprNeeded, ccpaNeeded;
    bool consent;                  // stored consent of the needed handler
    bool prompted;                 // the needed handler counts the prompt as answered
    // Outside the CCPA area the string is "1---". Inside it, the second character becomes Y once
    // the prompt is answered, and the third is Y when that answer left no consent: 1NNY
    // unanswered, 1YNY accepted with age, 1YYY refused.
    const char* privacyString;
    bool attributionRuns;
  } cases[] = {
      {"outside both areas", "US", "Texas", std::nullopt, false, false, false, false, false, false, "1---", true},
      {"GDPR accepted", "DE", "Bavaria", Result::OK, false, true, true, false, true, true, "1---", true},
      {"GDPR declined", "DE", "", Result::CUSTOM2, false, true, true, false, false, true, "1---", false},
      {"GDPR accepted, custom row", "DE", "", Result::CUSTOM1, false, true, true, false, true, true, "1---", true},
      {"GDPR closed unanswered", "FR", "", Result::CANCEL, false, true, true, false, false, false, "1---", false},
      {"CCPA not answered", "US", "California", std::nullopt, false, true, false, true, false, false, "1NNY", false},
      {"CCPA accepted with age", "US", "California", Result::OK, true, true, false, true, true, true, "1YNY", true},
      {"CCPA accepted, no age", "US", "California", Result::OK, false, true, false, true, false, true, "1YYY", false},
      {"CCPA declined", "US", "California", Result::CUSTOM2, true, true, false, true, false, true, "1YYY", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before the launch, so that the new scene finds nothing stored by the row before. The
    // launch made by SetUp is simply thrown away.
    engine::Prefs::deleteAll();
    launch();
    // An empty region is sent as an empty text, not left out of the answer.
    serve(200, std::string(R"({"countryCode": ")") + c.code + R"(", "regionName": ")" + c.region + "\"}");
    start();
    ASSERT_TRUE(detectionEnds());
    // Called in every row, also where no area applies, to show that it opens nothing there.
    manager->showConsentPromptIfRequired();
    frames(1);
    EXPECT_EQ(promptShown(), c.prompt);
    if (c.prompt) {
      EXPECT_EQ(box->_shownView()->showToggleButton, c.ccpaNeeded) << "the age toggle only for CCPA";
    }
    if (c.answer) {
      // Has to be set before the press, because the answer is judged with the toggle as it stands
      // at that moment.
      box->lastToggleButtonPosition = c.ageToggle;
      switch (*c.answer) {
        case Result::OK: box->OnOkPressed(); break;
        // Closing is an answer of the box but not of the player: dialogPrompted stays false and
        // the prompt remains due.
        case Result::CANCEL: box->OnCancelPressed(); break;
        case Result::CUSTOM1: box->OnCustomButtonPressed(0); break;
        case Result::CUSTOM2: box->OnCustomButtonPressed(1); break;
        case Result::CUSTOM3: box->OnCustomButtonPressed(2); break;
      }
      frames(1);
    }
    EXPECT_EQ(gdpr->neededInCurrentLocation(), c.gdprNeeded);
    EXPECT_EQ(ccpa->neededInCurrentLocation(), c.ccpaNeeded);
    // When neither law applies this falls through to the CCPA handler, so the pointer is used only
    // inside the check below. The cast gives both branches the common base type.
    ConsentHandler* needed = c.gdprNeeded ? static_cast<ConsentHandler*>(gdpr) : ccpa;
    if (c.gdprNeeded || c.ccpaNeeded) {
      EXPECT_EQ(needed->currentConsentState(), c.consent);
      EXPECT_EQ(needed->dialogPrompted(), c.prompted);
      // An unanswered prompt is asked again.
      EXPECT_EQ(needed->dialogPromptNeeded(), !c.prompted);
    }
    EXPECT_EQ(engine::Prefs::getString(CCPAConsentHandler::privacyStringKey), c.privacyString);
    // Started alone is not enough, since attribution can be started and asleep.
    EXPECT_EQ(attribution->started() && !attribution->sleeping(), c.attributionRuns);
    // The ad system gets the GDPR consent as granted only outside the area or after an accept.
    EXPECT_EQ(ads->_gdprConsent(), !c.gdprNeeded || c.consent);
    // The launch made a new attribution object, so events of earlier rows are not in this count.
    EXPECT_EQ(count("event", "ConsentGranted"), c.consent ? 1 : 0);
  }
}

// Holding the server's answer keeps the location unknown for as long as the test wants. Aborting
// the request then takes the failure path without waiting for the timeout.
TEST_F(PrivacyTest, AttributionWaitsUntilTheLocationIsSettled) {
  hang = true;
  start();
  frames(3);
  // Three more frames have passed since the start, so attribution is really being held back and
  // not merely one frame late.
  EXPECT_FALSE(attribution->started()) << "nothing is known of the location yet";
  EXPECT_FALSE(ads->_gdprConsent()) << "no personalised ads before the location is known";
  // A detection that fails with nothing stored counts as outside the areas.
  engine::WebRequests::shared().abortAll();
  ASSERT_TRUE(detectionEnds());
  EXPECT_TRUE(attribution->started());
  EXPECT_FALSE(gdpr->neededInCurrentLocation());
  EXPECT_TRUE(ads->_gdprConsent());
}

// The first launch stores the area and the accept. The second runs over the same preferences with
// a server that never answers, so whatever starts there can rest only on what was stored.
TEST_F(PrivacyTest, AStoredAreaKeepsAttributionOffUntilAnAcceptAndTheNextLaunchStartsIt) {
  serve(200, R"({"countryCode": "DE"})");
  start();
  ASSERT_TRUE(detectionEnds());
  EXPECT_FALSE(attribution->started());
  manager->showConsentPromptIfRequired();
  frames(1);
  ASSERT_TRUE(promptShown());
  box->OnOkPressed();
  frames(1);
  EXPECT_TRUE(attribution->started());
  EXPECT_FALSE(attribution->sleeping());

  // Next launch: the stored consent starts attribution at once, before the detection answers.
  hang = true;
  // Replaces the attribution object as well, so the started state checked below belongs to this
  // launch and is not left over from the accept.
  launch();
  start();
  EXPECT_TRUE(attribution->started());
  manager->showConsentPromptIfRequired();
  // The frame gives a prompt that was wrongly requested the time to appear.
  frames(1);
  EXPECT_FALSE(promptShown()) << "answered already";
}

// The policy button opens the link and raises its callback, but stores nothing and does not
// complete the procedure; the same question returns until a real answer is given.
TEST_F(PrivacyTest, ReadingThePolicyShowsItAndAsksAgain) {
  serve(200, R"({"countryCode": "DE"})");
  start();
  ASSERT_TRUE(detectionEnds());
  manager->privacyPolicyUrl = "https://policy.test/privacy";
  int policyViews = 0;
  manager->viewPrivacyPolicyCallback.addPermanentListener([&] { ++policyViews; });
  int completions = 0;
  manager->privacyDetectionComplete.addPermanentListener([&] { ++completions; });
  manager->showConsentPromptIfRequired();
  frames(1);
  box->OnCustomButtonPressed(2);
  frames(1);
  EXPECT_EQ(policyViews, 1);
  EXPECT_EQ(opened, std::vector<std::string>{"https://policy.test/privacy"});
  EXPECT_TRUE(promptShown()) << "the question comes back";
  EXPECT_FALSE(gdpr->currentConsentState());
  EXPECT_FALSE(gdpr->dialogPrompted());
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(attribution->started());

  // A decline is a real answer: it marks the prompt as answered and completes the procedure once,
  // though it grants nothing.
  box->OnCustomButtonPressed(1);
  frames(1);
  EXPECT_TRUE(gdpr->dialogPrompted());
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(promptShown());
}

// Toggle and manager are wired in a circle: a press raises the callback, the manager opens the
// prompt and the toggle keeps its old state, and the answer then sets the new one. The whole way
// is walked twice, off to on by an accept and on to off by a decline.
TEST_F(PrivacyTest, TheSettingsToggleChangesOnlyThroughTheAnswer) {
  serve(200, R"({"countryCode": "DE"})");
  engine::GameObject* t = engine::GameObject::create("Toggle");
  auto* toggle = t->addComponent<ToggleButton>();
  // Assigned before start, so the manager has its button from its first frame on.
  manager->revokeTargettedAdsButton = engine::Ref<ToggleButton>(toggle);
  toggle->stateChangeCallback.addPermanentListener([this](bool on) { manager->revokeTargettedAdsPressed(on); });
  start();
  ASSERT_TRUE(detectionEnds());
  EXPECT_FALSE(toggle->state);

  toggle->changeState();
  frames(1);
  EXPECT_FALSE(toggle->state) << "the press alone changes nothing";
  ASSERT_TRUE(promptShown());
  box->OnOkPressed();
  frames(1);
  EXPECT_TRUE(toggle->state);

  // Turning it off asks again; only the decline turns it off.
  toggle->changeState();
  frames(1);
  EXPECT_TRUE(toggle->state);
  ASSERT_TRUE(promptShown());
  // Pressed again while the prompt is open: no further view may queue up behind it, or the player
  // would have to answer twice.
  toggle->changeState();
  frames(1);
  EXPECT_EQ(box->views.size(), 0u) << "one prompt at a time";
  box->OnCustomButtonPressed(1);
  frames(1);
  EXPECT_FALSE(toggle->state);
  EXPECT_FALSE(gdpr->currentConsentState());
  // The accept had already started attribution, so withdrawing consent shows as sleeping and not
  // as never started.
  EXPECT_TRUE(attribution->sleeping());
}

}  // namespace
}  // namespace privacytest


namespace privacytest {
namespace {

// The privacy manager is never started here, so the message box shows nothing but the licence.
TEST_F(PrivacyTest, TheLicenceBoxAnswers) {
  engine::GameObject* g = engine::GameObject::create("Eula");
  g->setActive(false);
  auto* eula = g->addComponent<EulaDialog>();
  // Set while the object is inactive; after waking it would be too late to keep the box from
  // opening at start.
  eula->showAtStart = false;
  eula->debug = true;
  eula->eulaMessage.title = "Licence";
  // Collects the callbacks by name in the order they are raised, so one comparison checks which
  // came, how often and in what order.
  std::string raised;
  eula->eulaOk.addPermanentListener([&] { raised += "ok "; });
  eula->viewEula.addPermanentListener([&] { raised += "view "; });
  g->setActive(true);
  frames(1);
  EXPECT_FALSE(box->_shownView()) << "not at start when told so";
  eula->show();
  frames(1);
  ASSERT_TRUE(box->_shownView()) << "debug shows it whatever the limit";
  EXPECT_EQ(raised, "");
  // Every result ends in ok, and those other than OK raise view first. So viewing the licence also
  // continues, and CANCEL is treated the same way as the custom button.
  struct Case {
    MessageBox::Result result;
    const char* raised;
  } cases[] = {{MessageBox::Result::OK, "ok "},
               {MessageBox::Result::CANCEL, "view ok "},
               {MessageBox::Result::CUSTOM1, "view ok "}};
  for (const Case& c : cases) {
    raised.clear();
    // The handler is called directly with the result, without a press on the box, so the rows do
    // not need the box to be shown again.
    eula->agreedContinueOrViewPressed(c.result);
    EXPECT_EQ(raised, c.raised) << int(c.result);
  }
}

}  // namespace
}  // namespace privacytest
