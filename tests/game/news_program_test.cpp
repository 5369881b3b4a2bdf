// Server news in the shipped program, with remote settings pointed at a local server through
// the data folder: the menu's news button shows the unread count, its message pays the gift on
// Yes once, a news deep link opens the wardrobe, and the next launch finds the gift seen and
// paid and does not pay it again. A start without a server shows no news button; --open-url
// opens a configured destination once the menu shows; F12 writes a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "economy/Currency.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Prefs.h"
#include "engine/services/ServicesModule.h"
#include "support/ProgramSession.h"
#include "support/TestHttpServer.h"
#include "ui/MessageBox.h"

namespace {

const std::string kButton = "UI/SafeArea/MainMenu/News/NewsButton";

const char* kNews = R"({"news": {"news": [
  {"id": "gift-1", "title": "A gift from the team", "content": "Take 50 coins for your next outfit?",
   "commodityValue": {"target": {"name": "Coins"}, "amount": 50}},
  {"id": "outfits-1", "title": "New outfits", "content": "Fresh hats wait in the wardrobe.",
   "link": "deeplink:wardrobe"}]}})";

class NewsSession : public ProgramSession {
protected:
  void serveNews() {
    server.server().Get("/settings", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kNews, "application/json");
    });
    ASSERT_TRUE(server.start());
  }
  // A fresh start with remote settings from the local server, once its menu shows and the sale
  // announcement is closed.
  void startWithServer() {
    serveNews();
    Options options = sessionOptions();
    options.frames = 100000;
    std::filesystem::create_directories(data);
    std::ofstream(data / engine::ServicesModule::remoteSettingsSourceFile)
        << R"({"remoteSettingsUrl": ")" << server.url("/settings") << "\"}";
    startProgram(options);
    ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
    ASSERT_TRUE(closeSaleAnnouncement(10));
  }
  static float coins() {
    auto* c = component<Currency>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  static bool boxShows(const std::string& title) {
    return MessageBox::i() && MessageBox::i()->isOpen() && MessageBox::i()->title->text() == title;
  }
  // The box with that title on screen, its buttons slid in.
  bool untilBox(const std::string& title, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !boxShows(title); ++i) frames(1);
    frames(40);
    return boxShows(title);
  }
  void answerYes() {
    tap("UI/SafeArea/MessageBox/Buttons/YesNo/YesButton");
    for (int i = 0; i < 60 && MessageBox::i()->isOpen(); ++i) frames(1);
  }

  testsupport::TestHttpServer server;
};

TEST_F(NewsSession, TheGiftIsShownPaidOnceAndRememberedAcrossALaunch) {
  startWithServer();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(untilActive(kButton.c_str(), 10)) << "the news arrived";
  EXPECT_TRUE(active((kButton + "/Badge").c_str()));
  EXPECT_EQ(text(kButton + "/Badge/Label"), "2");
  float before = coins();

  tap(kButton);
  ASSERT_TRUE(untilBox("A gift from the team", 2));
  EXPECT_TRUE(active("UI/SafeArea/MessageBox/Buttons/YesNo")) << "a gift asks yes or no";
  EXPECT_TRUE(active("UI/SafeArea/MessageBox/Amount")) << "the gift's amount is shown";
  answerYes();
  EXPECT_FLOAT_EQ(coins(), before + 50);
  EXPECT_EQ(text(kButton + "/Badge/Label"), "1");

  // The second item's deep link opens the wardrobe.
  tap(kButton);
  ASSERT_TRUE(untilBox("New outfits", 2));
  tap("UI/SafeArea/MessageBox/Buttons/Ok/OkButton");
  EXPECT_TRUE(untilActive("UI/SafeArea/WardrobeScreen", 2));
  EXPECT_FALSE(active((kButton + "/Badge").c_str()));

  restart();
  ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  ASSERT_TRUE(untilActive(kButton.c_str(), 10)) << "the stored news, then the server's";
  frames(120);
  EXPECT_FALSE(active((kButton + "/Badge").c_str())) << "both seen";
  EXPECT_EQ(engine::Prefs::getInt("SERVER_NEWS_SEEN_gift-1"), 1);
  EXPECT_EQ(engine::Prefs::getInt("SERVER_NEWS_REWARD_GIVEN_gift-1"), 1);
  float paid = coins();
  EXPECT_FLOAT_EQ(paid, before + 50);
  // Asked again, only the item without a reward comes back; nothing is paid twice.
  tap(kButton);
  ASSERT_TRUE(untilBox("New outfits", 2));
  tap("UI/SafeArea/MessageBox/Buttons/Ok/OkButton");
  frames(30);
  tap("UI/SafeArea/WardrobeScreen/Back");
  frames(30);
  EXPECT_FLOAT_EQ(coins(), paid);
}

TEST_F(NewsSession, WithoutAServerThereIsNoNewsButton) {
  Options options = sessionOptions();
  options.frames = 100000;
  startProgram(options);
  ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  frames(300);
  EXPECT_FALSE(active(kButton.c_str()));
}

TEST_F(NewsSession, F12WritesTheScreenToTheDataFolder) {
  Options options = sessionOptions();
  options.frames = 100000;
  startProgram(options);
  ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  EXPECT_FALSE(std::filesystem::exists(data / "screenshots"));
  press(engine::KeyCode::F12);
  std::filesystem::path shot = data / "screenshots" / "screenshot_0.png";
  ASSERT_TRUE(std::filesystem::exists(shot));
  EXPECT_GT(std::filesystem::file_size(shot), 1000u) << "a picture of the menu";
}

TEST_F(NewsSession, AnOpenUrlDeepLinkOpensItsScreenOnceTheMenuShows) {
  Options options = sessionOptions();
  options.frames = 100000;
  options.openUrl = "tumblewisp://settings";
  startProgram(options);
  ASSERT_TRUE(untilActive("UI/SafeArea/SettingsScreen", 15));
  EXPECT_FALSE(active("UI/SafeArea/MainMenu"));
}

}  // namespace
