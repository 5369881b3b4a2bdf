// Cross promotion in the shipped program: a local server with the device's remote settings,
// which hold an advert bundle, and the advert's animated picture. The menu shows the advert once
// the picture is in the cache, a tap opens its link through the system's opener (a stand-in on
// PATH records it) and counts the click, "More of our games" opens the store page; the next
// launch finds the counters stored and the picture cached. A box linked to the advert comes when
// the menu shows the advert again; its back key opens nothing. A fresh start without remote
// settings shows no advert.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "engine/input/KeyCode.h"
#include "engine/media/GifPlayer.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "support/ProgramSession.h"
#include "support/TestHttpServer.h"
#include "ui/MessageBox.h"

namespace {

const std::string kPromo = "UI/SafeArea/MainMenu/CrossPromo";

std::string contentGif() {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/game/content/media/wisp_bounce.gif", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CrossPromoSession : public ProgramSession {
protected:
  void SetUp() override {
    server.server().Get("/wisp.gif", [this](const httplib::Request&, httplib::Response& res) {
      {
        std::lock_guard lock(mutex);
        ++gifHits;
      }
      res.set_content(contentGif(), "image/gif");
    });
    // The system's opener, as the program starts it (by name, from PATH): it writes down what
    // it was asked to open.
    bin = std::filesystem::temp_directory_path() / ("tw_opener_" + std::to_string(::getpid()));
    std::filesystem::create_directories(bin);
    opened = bin / "opened.txt";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    ::chmod((bin / "xdg-open").c_str(), 0755);
    savedPath = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
  }
  void TearDown() override {
    ProgramSession::TearDown();
    ::setenv("PATH", savedPath.c_str(), 1);
    std::filesystem::remove_all(bin);
    server.stop();
  }
  // The device's remote settings come from the local server and hold the advert bundle.
  // With `withBox`, also a box linked to the menu's advert, with the content's bubble picture.
  void serveRemoteSettings(bool withBox = false) {
    server.server().Get("/bubble.png", [](const httplib::Request&, httplib::Response& res) {
      std::ifstream in(std::string(TW_SOURCE_DIR) + "/game/content/sprites/bubble.png", std::ios::binary);
      res.set_content(std::string(std::istreambuf_iterator<char>(in), {}), "image/png");
    });
    server.server().Get("/settings", [this, withBox](const httplib::Request&, httplib::Response& res) {
      const std::string box = R"(, {"id": "box", "placement": "@bubblepop", "type": "messagebox", "url": ")" +
                              server.url("/bubble.png") + R"(", "title": "Bubblepop", "detail": "Get it",
        "description": "Pop bubbles with the wisp.", "link": "https://tumblewisp.example/bubblepop-box"})";
      res.set_content(R"({"crossPromo": {"ads": [{"id": "bubblepop", "placement": "menu", "type": "gif",
        "url": ")" + server.url("/wisp.gif") + R"(", "detail": "Try Bubblepop!",
        "link": "https://tumblewisp.example/bubblepop"})" + (withBox ? box : "") + "]}}",
                      "application/json");
    });
    ASSERT_TRUE(server.start());
    std::filesystem::create_directories(data);
    std::ofstream(data / "remote-settings-source.json") << R"({"remoteSettingsUrl": ")" << server.url("/settings")
                                                        << "\"}";
  }
  std::string openedLinks() const {
    std::ifstream in(opened);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Frames until the object shows, giving the local server real time to answer.
  bool untilShown(const std::string& path, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !active(path.c_str()); ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return active(path.c_str());
  }
  int gifsServed() {
    std::lock_guard lock(mutex);
    return gifHits;
  }

  testsupport::TestHttpServer server;
  std::mutex mutex;
  int gifHits = 0;
  std::filesystem::path bin, opened;
  std::string savedPath;
};

TEST_F(CrossPromoSession, TheMenusAdvertShowsOpensItsLinkAndIsCounted) {
  Options options = sessionOptions();
  options.frames = 100000;
  serveRemoteSettings();
  startProgram(options);
  ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  ASSERT_TRUE(closeSaleAnnouncement());
  ASSERT_TRUE(untilShown(kPromo + "/Panel", 10)) << "the advert shows once its picture is cached";
  frames(10);
  EXPECT_EQ(component<engine::Text>((kPromo + "/Panel/Advert/Detail").c_str())->text(), "Try Bubblepop!");
  auto* gif = component<engine::GifPlayer>((kPromo + "/Panel/Advert/Gif").c_str());
  ASSERT_TRUE(gif);
  EXPECT_TRUE(gif->isReady()) << gif->error();
  EXPECT_TRUE(gif->isPlaying());
  EXPECT_TRUE(active((kPromo + "/Panel/MoreGames").c_str()));
  EXPECT_EQ(engine::Prefs::getInt("CP_SHOWCOUNT_bubblepop"), 1);
  EXPECT_EQ(gifsServed(), 1);

  tap(kPromo + "/Panel/Advert");
  for (int i = 0; i < 300 && openedLinks().empty(); ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(openedLinks(), "https://tumblewisp.example/bubblepop\n");
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_bubblepop"), 1);
  auto log = engine::LocalAnalytics::readLog();
  ASSERT_TRUE(log);
  int sent = 0;
  for (const auto& e : *log) sent += e.name == "CrossPromoLinkOpened";
  EXPECT_EQ(sent, 1);
  tap(kPromo + "/Panel/MoreGames");
  for (int i = 0; i < 300 && openedLinks().find("games") == std::string::npos; ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(openedLinks(), "https://tumblewisp.example/bubblepop\nhttps://tumblewisp.example/games\n")
      << "the store page of our games";

  restart();
  ASSERT_TRUE(untilShown(kPromo + "/Panel", 15)) << "shown again on the next launch";
  frames(10);
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_bubblepop"), 1) << "stored";
  EXPECT_EQ(engine::Prefs::getInt("CP_SHOWCOUNT_bubblepop"), 2);
  EXPECT_EQ(gifsServed(), 1) << "the picture came from the cache";
}

TEST_F(CrossPromoSession, ALinkedBoxComesWithTheMenuAndItsBackKeyDeclines) {
  Options options = sessionOptions();
  options.frames = 100000;
  serveRemoteSettings(true);
  startProgram(options);
  ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  ASSERT_TRUE(closeSaleAnnouncement());
  ASSERT_TRUE(untilShown(kPromo + "/Panel", 10));
  EXPECT_FALSE(MessageBox::i()->isOpen()) << "the box waits for the menu to show its advert again";
  auto boxShows = [] {
    return MessageBox::i()->isOpen() && MessageBox::i()->title->text() == "Bubblepop";
  };
  // Away to the settings and back: the menu shows its advert again, and the linked box with it.
  auto throughTheSettings = [&] {
    tap("UI/SafeArea/MainMenu/SettingsButton");
    ASSERT_TRUE(untilActive("UI/SafeArea/SettingsScreen", 2));
    frames(30);
    press(engine::KeyCode::Escape);
    for (int i = 0; i < 120 && !boxShows(); ++i) frames(1);
    frames(30);
  };
  throughTheSettings();
  ASSERT_TRUE(boxShows());
  press(engine::KeyCode::Escape);
  for (int i = 0; i < 60 && MessageBox::i()->isOpen(); ++i) frames(1);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  frames(60);
  EXPECT_EQ(openedLinks(), "") << "the back key opens nothing";
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_box"), 0);

  throughTheSettings();
  ASSERT_TRUE(boxShows());
  tap("UI/SafeArea/MessageBox/Buttons/Custom/Button1");
  for (int i = 0; i < 300 && openedLinks().empty(); ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(openedLinks(), "https://tumblewisp.example/bubblepop-box\n");
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_box"), 1);
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_bubblepop"), 1) << "a linked box's click counts for its advert";
}

TEST_F(CrossPromoSession, AFreshStartShowsNoAdvert) {
  Options options = sessionOptions();
  options.frames = 100000;
  ASSERT_TRUE(server.start());
  startProgram(options);
  ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  ASSERT_TRUE(closeSaleAnnouncement());
  frames(120);
  EXPECT_FALSE(active((kPromo + "/Panel").c_str()));
  EXPECT_EQ(gifsServed(), 0);
}

}  // namespace
