// The upgrade screen over a small item: its rows' shown parts under the two limits, the first
// affordable item of an inventory, and the sink's one-second answer.
#include <gtest/gtest.h>

#include <string>

#include "../timed/TimedFixture.h"
#include "economy/items/LeveledValueItem.h"
#include "engine/json/JSON.h"
#include "progression/tune/LeveledValueListing.h"
#include "progression/tune/TuneScreen.h"
#include "progression/tune/TuneSink.h"

using namespace engine;

namespace {

// Builds the upgrade screen in code, with a row template made of bare game objects, and opens it
// on items that have two leveled values, "a" and "b". Each value becomes a row, and the tests read
// which parts of a row are active and whether coins were spent. The inventory tests skip opening
// the screen: they ask it, or the sink, which item or price can be afforded now.
JSONNode parse(const std::string& text) {
  auto doc = JSONNode::parse(text);
  EXPECT_TRUE(doc) << text;
  return doc ? *doc : JSONNode::object();
}

// One leveled value of five levels, each step `price` coins and 60 seconds.
std::string value(const char* id, int price) {
  // Five values are joined by four steps, hence four equal prices and four timers.
  const std::string coin = R"({"target": {"name": "Coins", "type": "Commodity"}, "amount": )" + std::to_string(price) + "}";
  return std::string(R"({"id": ")") + id + R"(", "title": ")" + id + R"(", "values": [1, 2, 3, 4, 5], "prices": [)" +
         coin + "," + coin + "," + coin + "," + coin + R"(], "timers": [{"duration": 60}, {"duration": 60},
         {"duration": 60}, {"duration": 60}]})";
}

class TuneScreenTest : public timedtest::TimedTest {
protected:
  void SetUp() override {
    TimedTest::SetUp();
    coins->add(100, false, false);
    GameObject* g = GameObject::create("TuneScreen");
    // The object is inactive while the component is added and its references are filled in.
    // Nothing in SetUp activates it; tests go through openWith.
    g->setActive(false);
    screen = g->addComponent<TuneScreen>();
    grid = GameObject::create("Rows", g);
    screen->itemGrid = Ref<GameObject>(grid);
    // The row template: a listing with its price, button, countdown and notice.
    GameObject* templates = GameObject::create("Templates", g);
    // An inactive parent keeps the template row itself from showing or running.
    templates->setActive(false);
    GameObject* row = GameObject::create("Row", templates);
    auto* listing = row->addComponent<LeveledValueListing>();
    GameObject* price = GameObject::create("Price", row);
    listing->priceDisplay = Ref<CurrencyValueDisplay>(price->addComponent<CurrencyValueDisplay>());
    listing->upgradeButton = Ref<GameObject>(GameObject::create("Upgrade", row));
    GameObject* timer = GameObject::create("Timer", row);
    listing->timerDisplay = Ref<TimerDisplay>(timer->addComponent<TimerDisplay>());
    listing->imbalanceInfo = Ref<GameObject>(GameObject::create("Imbalance", row));
    screen->tuneItemPrototype = Ref<GameObject>(row);
    screen->maxConcurrentTunesReachedMessage.setTitle("One at a time");
  }
  void TearDown() override {
    // Some tests never open the screen and others close it themselves, so it is closed only while
    // it holds an item, and before the base fixture is torn down.
    if (TuneScreen::_currentItem()) screen->close();
    TimedTest::TearDown();
  }
  // An owned item whose values stand at the given levels.
  std::shared_ptr<LeveledValueItem> item(const char* id, int aLevel, int bLevel, int price = 10) {
    JSONNode record = parse(std::string(R"({"id": ")") + id + R"(", "leveledValues": [)" + value("a", price) + "," +
                            value("b", price) + "]}");
    // Levels are put in as stored state, so an item can begin at any level without coins or time
    // being spent.
    JSONNode root = parse(R"({"state": {"a": )" + std::to_string(aLevel) + R"(, "b": )" + std::to_string(bLevel) + "}}");
    return std::dynamic_pointer_cast<LeveledValueItem>(LeveledValueItem::createPrototype(record)->createUnique(root));
  }
  // What row i shows: "price button timer imbalance", each present only when shown.
  std::string shown(size_t i) {
    // Row 0 is the value "a" and row 1 is "b", in the order of the item's record.
    LeveledValueListing* l = screen->listings.at(i).get();
    std::string out;
    auto add = [&out](GameObject* g, const char* name) {
      // Looks at the part's own active flag, not its parents'. A null part counts as not shown,
      // and a row with nothing active gives an empty string.
      if (g && g->activeSelf()) out += out.empty() ? name : std::string(" ") + name;
    };
    add(l->priceDisplay->gameObject(), "price");
    add(l->upgradeButton.get(), "button");
    add(l->timerDisplay->gameObject(), "timer");
    add(l->imbalanceInfo.get(), "imbalance");
    return out;
  }
  LeveledValueListing* row(size_t i) { return screen->listings.at(i).get(); }

  TuneScreen* screen = nullptr;
  GameObject* grid = nullptr;
};

TEST_F(TuneScreenTest, TheConcurrencyLimitHidesTheOtherRowsAndRefusesWithItsMessage) {
  screen->maxConcurrentTunes = 1;
  auto pogo = item("pogo", 0, 0);
  screen->openWith(nullptr, pogo);
  frames(2);
  EXPECT_EQ(shown(0), "price button");
  EXPECT_EQ(shown(1), "price button");
  row(0)->startUpgrade();
  EXPECT_FLOAT_EQ(coins->amount, 90);
  // No frame passes between the start and this check, so the rows must be brought up to date
  // within startUpgrade.
  EXPECT_EQ(shown(0), "timer");
  EXPECT_EQ(shown(1), "") << "no slot is left for the other value";
  // Called directly although the row's button is hidden: the limit has to be held by startUpgrade
  // itself, with no coins taken, no timer made and the message shown.
  row(1)->startUpgrade();
  EXPECT_FLOAT_EQ(coins->amount, 90);
  EXPECT_EQ(pogo->getLeveledValue("b")->runningTimer, nullptr);
  EXPECT_EQ(boxTitles(), std::vector<std::string>{"One at a time"});
  // The step's end frees the slot for every row.
  play(61);
  EXPECT_EQ(shown(0), "price button");
  EXPECT_EQ(shown(1), "price button");
}

TEST_F(TuneScreenTest, AValueLeadingTheOthersTooFarWaitsForThem) {
  struct Case {
    int maxDifference, aLevel, bLevel;
    const char* aShows;
    const char* bShows;
  };
  // A lead equal to the limit already blocks: with 2, level 3 against 1 must wait, while 2 against
  // 1 may step. With 0 even the value that is behind waits, as a at 1 against 4. A limit of -1 is
  // not stricter still: b at 0 may step there, and no notice appears. Level 4 is the top, so such
  // a row shows nothing.
  const Case cases[] = {
      {2, 3, 1, "imbalance", "price button"},
      {2, 2, 1, "price button", "price button"},
      {0, 1, 4, "imbalance", ""},  // b is fully upgraded: no notice, nothing to buy
      {-1, 4, 0, "", "price button"},
  };
  for (const Case& c : cases) {
    screen->maxDifferenceOnLevels = c.maxDifference;
    screen->openWith(nullptr, item("pogo", c.aLevel, c.bLevel));
    frames(2);
    const std::string label = std::to_string(c.maxDifference) + ": " + std::to_string(c.aLevel) + " " + std::to_string(c.bLevel);
    EXPECT_EQ(shown(0), c.aShows) << label;
    EXPECT_EQ(shown(1), c.bShows) << label;
    // Read afresh in each case, because the one allowed step takes 10 coins from the shared
    // balance.
    const float before = coins->amount;
    row(0)->startUpgrade();
    const bool aMayStep = std::string(c.aShows) == "price button";
    EXPECT_EQ(coins->amount, aMayStep ? before - 10 : before) << label;
    screen->close();
  }
}

TEST_F(TuneScreenTest, TheFirstAvailableItemIsOneThatCanPayElseTheLastThatCouldStep) {
  // The limit counts steps within one item: busy has its only slot taken and cannot be found, yet
  // cheap is still found beside it.
  screen->maxConcurrentTunes = 1;
  GameObject* g = GameObject::create("Inventory");
  g->setActive(false);
  auto* inventory = g->addComponent<Inventory>();
  g->setActive(true);
  auto dear = item("dear", 0, 0, 500);
  auto cheap = item("cheap", 0, 0, 10);
  auto busy = item("busy", 0, 0, 10);
  struct Case {
    std::vector<std::shared_ptr<LeveledValueItem>> items;
    const char* found;  // null: none
    bool priced;
  };
  // Costs 10 and leaves 90 coins, enough for cheap at 10 but not for dear at 500.
  ASSERT_TRUE(busy->getLeveledValue("a")->startUpgrade());
  const Case cases[] = {
      {{dear, cheap}, "cheap", true},
      {{dear}, "dear", false},
      {{busy}, nullptr, false},
      {{cheap, busy}, "cheap", true},
      {{dear, busy}, "dear", false},
  };
  for (const Case& c : cases) {
    inventory->items.clear();
    for (const auto& i : c.items) inventory->items.push_back(i);
    // Cleared for each case, since a price is expected only with an item that can pay. For dear
    // alone the item is found and the price stays null.
    const CurrencyValue* price = nullptr;
    auto found = screen->getFirstAvailableItem(inventory, &price, nullptr, nullptr);
    EXPECT_EQ(found ? found->_idOrEmpty() : std::string("none"), c.found ? c.found : "none");
    EXPECT_EQ(price != nullptr, c.priced) << (c.found ? c.found : "none");
    if (price) EXPECT_FLOAT_EQ(price->amount, 10);
  }
}

TEST_F(TuneScreenTest, TheSinkAnswersFromItsSearchForOneSecond) {
  GameObject* g = GameObject::create("Inventory");
  g->setActive(false);
  auto* inventory = g->addComponent<Inventory>();
  g->setActive(true);
  inventory->items.push_back(item("cheap", 0, 0, 10));
  auto* sink = GameObject::create("Sink")->addComponent<TuneSink>();
  sink->inventory = Ref<Inventory>(inventory);
  auto first = sink->sinkValue(nullptr);
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(first->amount, 10);
  // Spent elsewhere within the second: the kept answer stands, not a new search.
  coins->dec(95, false);
  // Compares pointers, so it must be the very same price, although the 5 coins left no longer
  // cover its 10.
  EXPECT_EQ(sink->sinkValue(nullptr), first);
  // Passes the one-second mark, so the next call searches again and finds nothing affordable.
  play(1.1f);
  EXPECT_EQ(sink->sinkValue(nullptr), nullptr);
}

TEST_F(TuneScreenTest, AFullyUpgradedRowShowsNothingToDo) {
  screen->maxDifferenceOnLevels = 2;
  // Level 4 is the last of five. The levels are equal, so the limit of 2 plays no part and the
  // rows are empty only because no step is left.
  screen->openWith(nullptr, item("pogo", 4, 4));
  frames(2);
  EXPECT_EQ(shown(0), "");
  EXPECT_EQ(shown(1), "");
  row(0)->startUpgrade();
  EXPECT_FLOAT_EQ(coins->amount, 100);
}

}  // namespace
