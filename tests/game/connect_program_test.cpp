// The cloud save, the crash question and the friend invite in the shipped program, as a player
// reaches them from the settings' "Cloud & friends": progress saved to the cloud comes back on
// a load (which restarts the game) and stays after the next launch; a crash of the last run is
// asked about at the next start, lowers the detail and is not asked again; the friend invite
// promised, verified on a later day, paid once and remembered; its offer opening by itself
// only after an hour of play, and then not again soon; the waiting dialog over a slow country
// detection.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "economy/Commodity.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Text.h"
#include "gameplay/stats/GameplayStats.h"
#include "support/ProgramSession.h"
#include "support/TestHttpServer.h"
#include "progression/referral/FriendInviteManager.h"
#include "ui/MessageBox.h"
#include "ui/NetworkConnections.h"
#include "ui/ToggleButton.h"

namespace {

const std::string kUI = "UI/SafeArea/";
const std::string kExtras = kUI + "ExtrasScreen";

class ConnectSession : public ProgramSession {
protected:
  void startFresh() {
    Options options = sessionOptions();
    options.frames = 100000;
    startProgram(options);
    ASSERT_TRUE(untilActive((kUI + "MainMenu").c_str(), 15));
  }
  static std::string shownTitle() {
    return MessageBox::i() && MessageBox::i()->isOpen() ? MessageBox::i()->title->text() : "(closed)";
  }
  bool untilBox(const std::string& title, double seconds) {
    for (int i = 0; i < int(seconds * 60) && shownTitle() != title; ++i) frames(1);
    frames(20);
    return shownTitle() == title;
  }
  // The open box answered: OK, or a custom button by its index.
  void answer(int custom = -1) {
    ASSERT_TRUE(MessageBox::i()->isOpen());
    if (custom < 0)
      MessageBox::i()->OnOkPressed();
    else
      MessageBox::i()->OnCustomButtonPressed(custom);
    frames(30);
  }
  void openExtras() {
    // The menu's parts slide in first; what a later day brings (the daily gift) is put aside.
    frames(90);
    for (int i = 0; i < 5 && MessageBox::i()->isOpen(); ++i) {
      press(engine::KeyCode::Escape);
      frames(40);
    }
    ASSERT_FALSE(MessageBox::i()->isOpen()) << shownTitle();
    tap(kUI + "MainMenu/SettingsButton");
    ASSERT_TRUE(untilActive((kUI + "SettingsScreen").c_str(), 2));
    frames(40);
    tap(kUI + "SettingsScreen/CloudAndFriends");
    ASSERT_TRUE(untilActive(kExtras.c_str(), 2));
    frames(40);
  }
  static Commodity* coinCommodity() { return component<Commodity>("Commodities/Coins"); }
  static float coins() { return coinCommodity() ? coinCommodity()->_amount() : -1; }
  static void setCoins(float n) {
    Commodity* c = coinCommodity();
    ASSERT_TRUE(c);
    c->add(n - c->_amount(), false, false);
  }
};

TEST_F(ConnectSession, ProgressSavedToTheCloudComesBackOnALoad) {
  startFresh();
  ASSERT_TRUE(closeSaleAnnouncement(3));
  setCoins(321);
  openExtras();
  tap(kExtras + "/SaveToCloud");
  ASSERT_TRUE(untilBox("Save to cloud?", 2));
  answer();
  ASSERT_TRUE(untilBox("Saved", 3));
  EXPECT_EQ(NetworkConnections::i()->blockingConnectionAmount, 0);
  answer();

  setCoins(5);
  tap(kExtras + "/LoadFromCloud");
  ASSERT_TRUE(untilBox("Load from cloud?", 2));
  answer();
  ASSERT_TRUE(untilBox("Loaded", 3));
  answer();
  // The game starts over from its boot scene, with the loaded progress.
  ASSERT_TRUE(untilActive((kUI + "MainMenu").c_str(), 15));
  EXPECT_EQ(coins(), 321);
  // A second load so soon is refused before anything is signed in.
  openExtras();
  tap(kExtras + "/LoadFromCloud");
  ASSERT_TRUE(untilBox("Load from cloud?", 2));
  answer();
  EXPECT_TRUE(untilBox("Not yet", 2));
  answer();

  restart();
  ASSERT_TRUE(untilActive((kUI + "MainMenu").c_str(), 15));
  EXPECT_EQ(coins(), 321);
}

TEST_F(ConnectSession, ACrashOfTheLastRunIsAskedAboutOnceAndLowersTheDetail) {
  Options options = sessionOptions();
  options.frames = 100000;
  std::filesystem::create_directories(data / "crashes");
  std::ofstream(data / "crashes" / "crash-1") << "time: 2026-12-01T10:00:00.000Z\nSIGSEGV in the last run\n";
  startProgram(options);
  ASSERT_TRUE(untilActive((kUI + "MainMenu").c_str(), 15));
  // The question and the welcome sale come one after the other.
  bool asked = false;
  for (int box = 0; box < 2; ++box) {
    for (int i = 0; i < 300 && !MessageBox::i()->isOpen(); ++i) frames(1);
    frames(20);
    if (shownTitle() == "Welcome sale!") {
      press(engine::KeyCode::Escape);
      frames(30);
      continue;
    }
    ASSERT_EQ(shownTitle(), "Sorry about that");
    answer();
    asked = true;
  }
  EXPECT_TRUE(asked);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_FALSE(ToggleButton::isToggled("SETTING_HIGHDETAIL", true)) << "safe mode: low detail";
  EXPECT_FALSE(std::filesystem::exists(data / "crashes" / "crash-1")) << "answered: the report is forgotten";

  restart();
  ASSERT_TRUE(untilActive((kUI + "MainMenu").c_str(), 15));
  EXPECT_FALSE(untilBox("Sorry about that", 3));
  EXPECT_FALSE(ToggleButton::isToggled("SETTING_HIGHDETAIL", true));
}

TEST_F(ConnectSession, TheFriendInviteIsPromisedVerifiedOnALaterDayAndPaidOnce) {
  startFresh();
  ASSERT_TRUE(closeSaleAnnouncement(3));
  openExtras();
  EXPECT_EQ(text(kExtras + "/Invite/Reward"), "Reward: 100 coins");
  tap(kExtras + "/Invite/Offer");
  ASSERT_TRUE(untilBox("Invite a friend", 2));
  EXPECT_EQ(MessageBox::i()->content->text(), "Promise to invite a friend to Tumblewisp, and get 100 coins once you did. Will you?");
  answer();  // "Yes"
  ASSERT_TRUE(untilBox("Thank you!", 2));
  answer();
  frames(10);
  EXPECT_TRUE(active((kExtras + "/Invite/Waiting").c_str()));
  EXPECT_FALSE(active((kExtras + "/Invite/Confirm").c_str()));
  const float before = coins();

  restart(std::chrono::system_clock::now() + std::chrono::hours(25));
  ASSERT_TRUE(untilActive((kUI + "MainMenu").c_str(), 15));
  openExtras();
  ASSERT_TRUE(active((kExtras + "/Invite/Confirm").c_str()));
  tap(kExtras + "/Invite/Confirm");
  ASSERT_TRUE(untilBox("Did your friend join?", 2));
  answer();  // "Yes"
  ASSERT_TRUE(untilBox("Thanks for inviting!", 2));
  EXPECT_EQ(MessageBox::i()->content->text(), "Here is your reward: 100 coins.");
  answer();
  EXPECT_EQ(coins(), before + 100);

  restart(std::chrono::system_clock::now() + std::chrono::hours(50));
  ASSERT_TRUE(untilActive((kUI + "MainMenu").c_str(), 15));
  EXPECT_EQ(coins(), before + 100);
  openExtras();
  EXPECT_TRUE(active((kExtras + "/Invite/Thanks").c_str()));
  EXPECT_FALSE(active((kExtras + "/Invite/Offer").c_str()));
}

TEST_F(ConnectSession, TheInviteOffersItselfOnlyAfterAnHourOfPlay) {
  startFresh();
  ASSERT_TRUE(closeSaleAnnouncement(3));
  auto backToMenu = [&] {
    openExtras();
    press(engine::KeyCode::Escape);
    ASSERT_TRUE(untilActive((kUI + "SettingsScreen").c_str(), 2));
    frames(30);
    press(engine::KeyCode::Escape);
    ASSERT_TRUE(untilActive((kUI + "MainMenu").c_str(), 2));
  };
  backToMenu();
  EXPECT_FALSE(untilBox("Invite a friend", 2)) << "a fresh player is not asked";
  GameplayStats::i()->totalUseTime = 3700;
  backToMenu();
  ASSERT_TRUE(untilBox("Invite a friend", 2));
  press(engine::KeyCode::Escape);  // later
  frames(30);
  EXPECT_FALSE(component<FriendInviteManager>("FriendInvite")->isPromised());
  // Counted as a use: the menu shown again asks nothing, also after a restart.
  backToMenu();
  EXPECT_FALSE(untilBox("Invite a friend", 2));
  restart();
  ASSERT_TRUE(untilActive((kUI + "MainMenu").c_str(), 15));
  frames(120);
  EXPECT_NE(shownTitle(), "Invite a friend");
}

TEST_F(ConnectSession, ASlowCountryDetectionShowsTheWaitingDialogUntilItsAnswer) {
  testsupport::TestHttpServer geo;
  geo.server().Get("/json", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    res.set_content(R"({"countryCode": "US", "regionName": "Ohio"})", "application/json");
  });
  ASSERT_TRUE(geo.start());
  Options options = sessionOptions();
  options.frames = 100000;
  std::filesystem::create_directories(data);
  std::ofstream(data / "country-detection.json") << R"({"countryDetectionUrl": ")" << geo.url("/json") << "\"}";
  startProgram(options);
  const std::string dialog = kUI + "WaitingDialog";
  bool shown = false;
  for (int i = 0; i < 15 * 60 && !shown; ++i) {
    frames(1);
    shown = active(dialog.c_str());
  }
  EXPECT_TRUE(shown) << "the detection counts as a blocking connection";
  for (int i = 0; i < 10 * 60 && active(dialog.c_str()); ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(active(dialog.c_str())) << "hidden once the answer came";
  EXPECT_EQ(NetworkConnections::i()->blockingConnectionAmount, 0);
}

}  // namespace
