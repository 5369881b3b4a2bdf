// The daily gift in the running program: none on the first day; on each of the next two days
// the claim box opens over the menu by itself, its Later (the back key) leaves the gift on the
// menu's button, and its Claim gives the outfit it showed; after a restart the claims are stored.
// Another box asked for as the gift comes due opens first; the gift's waits its turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "economy/containers/ItemContainer.h"
#include "economy/inventory/Inventory.h"
#include "engine/input/KeyCode.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"
#include "progression/daily/TimedUnlocker.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

using namespace engine;
using namespace std::chrono;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const std::string kGift = "UI/SafeArea/MainMenu/DailyGift";
// 2026-01-01 12:00 UTC.
const system_clock::time_point kFirstDay{seconds(1767268800)};

class DailyRewardSession : public ProgramSession {
protected:
  bool boxShows(const std::string& title) {
    return MessageBox::i() && MessageBox::i()->isOpen() && MessageBox::i()->title->text() == title;
  }
  bool untilBox(const std::string& title, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !boxShows(title); ++i) frames(1);
    frames(30);
    return boxShows(title);
  }
  static TimedUnlocker* unlocker() { return component<TimedUnlocker>("DailyReward/Unlocker"); }
  // The outfit the gift holds now, and its title.
  static ItemPtr offered() {
    auto* container = unlocker() ? dynamic_cast<ItemContainer*>(unlocker()->Reward().get()) : nullptr;
    return container ? container->_item() : nullptr;
  }
  static int owned(const std::string& id) {
    int n = 0;
    for (const char* inventory : {"Items/TopInventory", "Items/BodyInventory", "Items/PogoInventory"})
      if (auto* inv = component<Inventory>(inventory)) n += inv->getAmountOfItemsWithId(id);
    return n;
  }
  // A launch on the day: the claim box opens on the menu; Later keeps the gift on the menu's
  // button, which opens the box again, and Claim gives the outfit. Its id.
  std::string claimOn(system_clock::time_point day) {
    restart(day);
    EXPECT_TRUE(untilActive(kMenu, 15));
    EXPECT_TRUE(untilBox("Your daily gift", 3)) << "the gift is offered at start";
    ItemPtr gift = offered();
    EXPECT_TRUE(gift);
    if (!gift) return "";
    const std::string id = gift->_idOrEmpty(), title = gift->_data().getString("title", "");
    EXPECT_NE(MessageBox::i()->content->text().find(title), std::string::npos) << MessageBox::i()->content->text();
    press(KeyCode::Escape);
    frames(30);
    EXPECT_FALSE(MessageBox::i()->isOpen()) << "Later closes the box";
    EXPECT_EQ(owned(id), 0);
    EXPECT_TRUE(active((kGift + "/Claim").c_str())) << "the gift waits on the menu";
    tap(kGift + "/Claim");
    EXPECT_TRUE(untilBox("Your daily gift", 2));
    tap("UI/SafeArea/MessageBox/Buttons/Custom/Button1");
    EXPECT_TRUE(untilBox("You got " + title + "!", 2)) << "the opener shows what came";
    EXPECT_EQ(owned(id), 1);
    press(KeyCode::Escape);
    frames(30);
    EXPECT_FALSE(MessageBox::i()->isOpen());
    EXPECT_TRUE(active((kGift + "/Wait").c_str()));
    EXPECT_FALSE(active((kGift + "/Claim").c_str()));
    return id;
  }
  JSONNode stored() {
    auto* bundle = component<PrefsBundle>("DailyReward");
    return bundle ? PrefsId(bundle, "TimedUnlocker").getJSONObject() : JSONNode();
  }
  // A first start on the first day, the welcome sale's box answered.
  void startOnTheFirstDay() {
    Options options = sessionOptions();
    options.frames = 100000;
    options.wallClockStart = kFirstDay;
    startProgram(options);
    ASSERT_TRUE(untilActive(kMenu, 15));
    ASSERT_TRUE(closeSaleAnnouncement());
  }
};

TEST_F(DailyRewardSession, TwoGiftsOnTheTwoDaysAfterTheFirst) {
  ASSERT_NO_FATAL_FAILURE(startOnTheFirstDay());
  frames(120);
  EXPECT_FALSE(MessageBox::i()->isOpen()) << "no gift on the first day";
  EXPECT_TRUE(active((kGift + "/Wait").c_str()));
  EXPECT_FALSE(active((kGift + "/Claim").c_str()));
  ASSERT_TRUE(offered());
  EXPECT_EQ(text(kGift + "/Wait/Text"),
            "Come back tomorrow to get " + offered()->_data().getString("title", "") + " for free!!");

  const std::string first = claimOn(kFirstDay + hours(24) + minutes(1));
  const std::string second = claimOn(kFirstDay + hours(48) + minutes(2));
  EXPECT_NE(first, second) << "an outfit owned is not given again";
  EXPECT_EQ(text(kGift + "/Wait/Text"),
            "Come back in 2 days to get " + offered()->_data().getString("title", "") + " for free!");

  restart(kFirstDay + hours(48) + minutes(3));
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(120);
  EXPECT_FALSE(MessageBox::i()->isOpen()) << "nothing more to claim today";
  EXPECT_EQ(owned(first), 1);
  EXPECT_EQ(owned(second), 1);
  JSONNode claims = stored();
  EXPECT_EQ(claims.get("numRewardsClaimed").intValue(), 2) << claims.toJSON();
  EXPECT_FALSE(claims.get("currentAccess").boolValue());
  EXPECT_EQ(claims.get("lastClaimDay").intValue(), TimedUnlocker::CurrentDay());
}

// The gift comes due while another box shows on the menu: the two boxes open one after the
// other, each answered with the back key, never both at once.
TEST_F(DailyRewardSession, TheGiftWaitsItsTurnBehindAnotherBox) {
  ASSERT_NO_FATAL_FAILURE(startOnTheFirstDay());
  restart(kFirstDay + hours(25));
  ASSERT_TRUE(untilActive(kMenu, 15));
  // Another box opens on the menu before the gift is offered, half a second after the menu shows.
  MessageBoxView note;
  note.title = "A note";
  note.open();
  std::vector<std::string> titles;
  for (int guard = 0; guard < 4; ++guard) {
    for (int i = 0; i < 180 && !MessageBox::i()->isOpen(); ++i) frames(1);
    if (!MessageBox::i()->isOpen()) break;
    frames(30);
    titles.push_back(MessageBox::i()->title->text());
    press(KeyCode::Escape);
    frames(30);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"A note", "Your daily gift"}));
  EXPECT_TRUE(active((kGift + "/Claim").c_str()));
}

}  // namespace
