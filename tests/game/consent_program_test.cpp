// The consent prompt in the shipped program, with a local geolocation service configured in the
// data folder: a fresh start placed in the GDPR area asks once the menu shows; the back key
// leaves it unanswered and tracks nothing; the settings' switch asks again and the accept is
// kept, so the next launch asks nothing and starts attribution at once. A start without any
// configured service asks nothing, as every other session shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/input/KeyCode.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "support/ProgramSession.h"
#include "support/TestHttpServer.h"
#include "ui/MessageBox.h"

namespace {

const std::string kSettings = "UI/SafeArea/SettingsScreen";

class ConsentSession : public ProgramSession {
protected:
  bool promptShows() {
    return MessageBox::i() && MessageBox::i()->isOpen() && MessageBox::i()->title->text() == "Your privacy";
  }
  // The answer comes from a real server on another thread: on a loaded machine 600 quick
  // headless frames can pass before it does, so each waiting frame also lets real time pass.
  bool untilPrompt(double seconds) {
    for (int i = 0; i < int(seconds * 60) && !promptShows(); ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return promptShows();
  }
  static int flag(const char* name) { return engine::Prefs::getInt(std::string("GDPRConsentHandler.") + name, -1); }
  // The program started with the data folder's geolocation service answering `answer`, once
  // its menu shows.
  void startLocatedBy(const std::string& answer) {
    geo.server().Get("/json", [answer](const httplib::Request&, httplib::Response& res) {
      res.set_content(answer, "application/json");
    });
    ASSERT_TRUE(geo.start());
    Options options = sessionOptions();
    options.frames = 100000;
    std::filesystem::create_directories(data);
    std::ofstream(data / "country-detection.json") << R"({"countryDetectionUrl": ")" << geo.url("/json") << "\"}";
    startProgram(options);
    ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  }
  std::string attributionLog() const {
    std::ifstream in(data / "attribution.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testsupport::TestHttpServer geo;
};

TEST_F(ConsentSession, TheAnswerIsAskedWhereNeededAndKept) {
  startLocatedBy(R"({"countryCode": "DE", "regionName": "Berlin"})");
  if (HasFatalFailure()) return;
  // The question comes as soon as the area is known, before the welcome sale.
  ASSERT_TRUE(untilPrompt(10)) << "the detected area needs an answer";
  frames(30);
  EXPECT_EQ(flag("neededInCurrentLocation"), 1);
  EXPECT_EQ(attributionLog().find("\"kind\":\"start\""), std::string::npos) << "nothing tracks before the answer";

  // The back key closes it unanswered.
  press(engine::KeyCode::Escape);
  for (int i = 0; i < 60 && promptShows(); ++i) frames(1);
  EXPECT_FALSE(promptShows());
  EXPECT_NE(flag("dialogPrompted"), 1);
  EXPECT_NE(flag("currentConsentState"), 1);
  EXPECT_EQ(attributionLog().find("\"kind\":\"start\""), std::string::npos);
  ASSERT_TRUE(closeSaleAnnouncement());

  // Settings show the switch where consent is needed; its press asks again.
  tap("UI/SafeArea/MainMenu/SettingsButton");
  ASSERT_TRUE(untilActive((kSettings + "/Ads").c_str(), 2));
  frames(40);
  EXPECT_TRUE(active((kSettings + "/Ads/Switch/Off").c_str()));
  tap(kSettings + "/Ads/Switch");
  ASSERT_TRUE(untilPrompt(2));
  frames(40);
  EXPECT_TRUE(active((kSettings + "/Ads/Switch/Off").c_str())) << "the press alone changes nothing";
  tap("UI/SafeArea/MessageBox/Buttons/CustomLong/LongButton0");
  for (int i = 0; i < 60 && promptShows(); ++i) frames(1);
  EXPECT_EQ(flag("currentConsentState"), 1);
  EXPECT_EQ(flag("dialogPrompted"), 1);
  EXPECT_TRUE(active((kSettings + "/Ads/Switch/On").c_str()));
  EXPECT_NE(attributionLog().find("ConsentGranted"), std::string::npos) << attributionLog();

  restart();
  ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  frames(240);
  EXPECT_FALSE(promptShows()) << "answered on the last launch";
  EXPECT_EQ(flag("currentConsentState"), 1);
  tap("UI/SafeArea/MainMenu/SettingsButton");
  ASSERT_TRUE(untilActive((kSettings + "/Ads").c_str(), 2));
  frames(40);
  EXPECT_TRUE(active((kSettings + "/Ads/Switch/On").c_str()));
}

TEST_F(ConsentSession, TheCaliforniaPromptTakesItsAgeCheck) {
  startLocatedBy(R"({"countryCode": "US", "regionName": "California"})");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(untilPrompt(10));
  frames(40);
  EXPECT_EQ(engine::Prefs::getString("IABUSPrivacy_String"), "1NNY") << "not answered yet";
  const std::string toggle = "UI/SafeArea/MessageBox/Content/AgeToggle";
  ASSERT_TRUE(active(toggle.c_str())) << "the age check shows where the Californian rules apply";
  tap(toggle);
  tap("UI/SafeArea/MessageBox/Buttons/CustomLong/LongButton0");
  for (int i = 0; i < 60 && promptShows(); ++i) frames(1);
  EXPECT_EQ(engine::Prefs::getInt("CCPAConsentHandler.currentConsentState", -1), 1);
  EXPECT_EQ(engine::Prefs::getString("IABUSPrivacy_String"), "1YNY");
}

TEST_F(ConsentSession, NoConfiguredServiceAsksNothingAndTracksAsBefore) {
  Options options = sessionOptions();
  options.frames = 100000;
  startProgram(options);
  ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  ASSERT_TRUE(closeSaleAnnouncement());
  frames(120);
  EXPECT_FALSE(promptShows());
  EXPECT_EQ(flag("neededInCurrentLocation"), -1) << "a failed detection stores nothing";
  EXPECT_NE(attributionLog().find("\"kind\":\"start\""), std::string::npos);
  EXPECT_EQ(engine::Prefs::getString("IABUSPrivacy_String"), "1---");
}

}  // namespace
