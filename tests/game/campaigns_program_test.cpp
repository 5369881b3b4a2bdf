// The welcome sale in the running program: the first start announces it on the menu (once),
// the store's coin packs hold twice the coins under its banner, a restart keeps it with the
// same countdown, and a coin pack bought in the purchase test mode ends it: the packs are plain
// again and the analytics in the data folder tell the story.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "economy/Commodity.h"
#include "engine/core/Find.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"
#include "engine/render/Screen.h"
#include "framework/time/Timers.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kMenuTag = "UI/SafeArea/MainMenu/StoreButton/CampaignBanner";
const std::string kSection = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/CashSection";
const std::string kCash = kSection + "/Grid";
const std::string kBanner = kSection + "/CampaignBanner";

class CampaignSession : public ProgramSession {
protected:
  void start() {
    Options options = sessionOptions();
    options.frames = 100000;
    answerPurchasesWith(R"({"answer": "success"})");
    startProgram(options);
  }
  static bool boxShows(const char* title) {
    return MessageBox::i() && MessageBox::i()->isOpen() && MessageBox::i()->title->text() == title;
  }
  std::string dataText(const char* name) const {
    std::ifstream in(data / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string analytics() const { return dataText("analytics.jsonl"); }
  static size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  static std::string stored(const char* key) {
    auto* store = component<PrefsBundle>("Store");
    return store ? PrefsId(store, key).getString("") : "(no store)";
  }
  static std::string timerId() {
    auto* store = component<PrefsBundle>("Store");
    if (!store) return "(no store)";
    JSONNode link = PrefsId(store, "CashCampaignTimer").getOrCreateJSONObject().get("CashCampaignDuration_TimerID");
    return link && link.isString() ? link.stringValue() : "(none)";
  }
  // The menu up, with its entrance done.
  void toMenu() {
    ASSERT_TRUE(untilActive(kMenu, 15));
    frames(60);
  }
};

TEST_F(CampaignSession, TheWelcomeSaleRunsFromTheFirstStartUntilACoinPackIsBought) {
  start();
  ASSERT_TRUE(untilActive(kMenu, 15));
  for (int i = 0; i < 120 && !boxShows("Welcome sale!"); ++i) frames(1);
  ASSERT_TRUE(boxShows("Welcome sale!")) << "announced on the menu";
  // With its coin beside the title.
  ASSERT_TRUE(active("UI/SafeArea/MessageBox/ImageArea"));
  auto* coin = component<Image>("UI/SafeArea/MessageBox/ImageArea/Images/Image");
  ASSERT_TRUE(coin && coin->sprite);
  EXPECT_NE(coin->sprite->name.find("ui_icon_coin"), std::string::npos) << coin->sprite->name;
  EXPECT_EQ(count(analytics(), R"("name":"CashCampaignStarted","params":{"name":"Welcome sale"})"), 1u) << analytics();
  EXPECT_EQ(stored("CashCampaignActive"), "welcome_sale");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen()) << "the back key closes it";
  EXPECT_TRUE(active(kMenu));
  EXPECT_TRUE(active(kMenuTag));
  EXPECT_EQ(text(std::string(kMenuTag) + "/Label"), "Coins x2");

  // To the background: the device is to remind of the sale's last hour and of the next sale.
  Input::queueFocus(false);
  frames(3);
  const std::string scheduled = dataText("notifications.json");
  EXPECT_NE(scheduled.find("One hour left: every coin pack still holds twice the coins."), std::string::npos) << scheduled;
  EXPECT_NE(scheduled.find("The coin festival is on"), std::string::npos) << scheduled;
  EXPECT_NE(scheduled.find("The coin festival ends in three hours."), std::string::npos) << scheduled;
  Input::queueFocus(true);
  frames(3);

  openStoreFromMenu();
  EXPECT_TRUE(active(kBanner.c_str()));
  EXPECT_EQ(text(kBanner + "/Headline"), "Welcome sale");
  const std::string left = text(kBanner + "/Time");
  // Hours, then minutes and seconds in two digits each ("1:59:07 left").
  EXPECT_TRUE(left.starts_with("1:59:") && left.ends_with(" left") && left.size() == std::string("1:59:07 left").size())
      << left;
  EXPECT_EQ(Timers::i()->timeLeftFormatter.getStringFromSecs(3600 + 5 * 60 + 7, false), "1:05:07");
  EXPECT_EQ(Timers::i()->timeLeftFormatter.getStringFromSecs(9 * 60 + 3, false), "9:03");
  EXPECT_EQ(text(kCash + "/coins_small/Amount/Amount"), "200");
  EXPECT_EQ(text(kCash + "/coins_medium/Amount/Amount"), "1,100");
  EXPECT_EQ(text(kCash + "/coins_small/Bonus/Label"), "+100%");
  const std::string timer = timerId();
  ASSERT_NE(timer, "(none)");

  // At the bottom of the store: the reminder of the next sale, one message box, closed by the back key.
  const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
  for (int i = 0; i < 3; ++i) drag({w * 0.5f, h * 0.3f}, {w * 0.5f, h * 0.7f});
  frames(60);
  tap(kSection + "/SaleReminder/RemindMe");
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "The next sale");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_TRUE(active("UI/SafeArea/StoreScreen")) << "the back key closed only the message";

  // The next launch: still on, with the same countdown, and not announced again.
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 1));
  frames(30);
  restart();
  toMenu();
  frames(30);  // past the frame at which unclaimed timers leave the store
  EXPECT_FALSE(MessageBox::i()->isOpen()) << "announced once";
  EXPECT_EQ(stored("CashCampaignActive"), "welcome_sale");
  EXPECT_EQ(timerId(), timer);
  ASSERT_TRUE(Timers::i());
  auto kept = Timers::i()->getWithId(timer, false);
  ASSERT_TRUE(kept) << "claimed at start";
  EXPECT_GT(kept->_secsLeft(), 7000);
  EXPECT_TRUE(active(kMenuTag));

  // A coin pack bought in it: twice the coins, and the sale is over.
  openStoreFromMenu();
  scrollStoreToCashSection();
  auto* coins = component<Commodity>("Commodities/Coins");
  ASSERT_TRUE(coins);
  const float before = coins->_amount();
  tap(kCash + "/coins_small/Buy");
  frames(10);
  EXPECT_EQ(coins->_amount(), before + 200);
  const std::string events = analytics();
  EXPECT_EQ(count(events, R"("name":"Campaign IAP Purchase","params":{"name":"Welcome sale","multiplication":"2","id":"coins_small"})"), 1u)
      << events;
  EXPECT_EQ(count(events, R"("name":"CashCampaignEnded","params":{"name":"Welcome sale"})"), 1u) << events;
  EXPECT_EQ(stored("CashCampaignActive"), "");
  EXPECT_EQ(timerId(), "(none)");
  EXPECT_FALSE(Timers::i()->getWithId(timer, false)) << "the countdown left the timer store";
  EXPECT_FALSE(active(kBanner.c_str()));
  EXPECT_EQ(text(kCash + "/coins_small/Amount/Amount"), "100");
  EXPECT_FALSE(active((kCash + "/coins_small/Bonus").c_str()));
  EXPECT_EQ(text(kCash + "/coins_medium/Bonus/Label"), "+10%");

  while (MessageBox::i()->isOpen()) {
    press(KeyCode::Escape);
    frames(30);
  }
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 1));
  EXPECT_FALSE(active(kMenuTag));
  frames(30);
  restart();
  toMenu();
  EXPECT_EQ(stored("CashCampaignActive"), "") << "a welcome sale comes once";
  EXPECT_FALSE(MessageBox::i()->isOpen());
}

}  // namespace
