// Every number the game reads back from its stored documents may be anything a damaged or
// edited store holds. One that is not finite or does not fit where it goes is a damaged record:
// logged with the document's name, the document's text kept as a damaged document's is, and
// the record goes on from its default (an amount clamped into its commodity's range).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "economy/Commodity.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"
#include "framework/data/GameplayStatLimitter.h"
#include "framework/data/JSONIO.h"
#include "framework/data/PrefsBundle.h"
#include "framework/time/Timers.h"
#include "framework/time/TimespanFormatter.h"
#include "gameplay/records/GameplayRecords.h"
#include "gameplay/stats/GameplayStats.h"
#include "support/MakeComponent.h"

using namespace engine;

namespace {

class StoredNumbersTest : public ::testing::Test {
protected:
  void SetUp() override {
    Prefs::deleteAll();
    Services::install({});
    static std::atomic<int> n{0};
    folder = std::filesystem::temp_directory_path() / cat("tw-stored-numbers-", getpid(), "-", n++);
    ASSERT_TRUE(DataFolder::setRoot(folder.string()));
  }
  void TearDown() override {
    engine_.reset();
    Services::install({});
    Prefs::deleteAll();
    std::filesystem::remove_all(folder);
  }
  // A launch over the stored preferences.
  void launch() {
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("StoredNumbersTest");
  }
  // The texts kept in damaged/ so far.
  std::string keptTexts() const {
    std::string all;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder / "damaged", ec)) {
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      all += text.str() + "\n";
    }
    return all;
  }

  std::filesystem::path folder;
  std::unique_ptr<Engine> engine_;
};

// The bad numbers: as numeric texts (the timer store keeps its times so), as JSON numbers, and
// one beyond an int. `fitsFloat`: a float member holds it as it is.
struct Bad {
  const char* name;
  JSONNode value;
  bool fitsFloat;
};
std::vector<Bad> badNumbers() {
  return {{"NaN", JSONNode("NaN"), false},   {"inf", JSONNode("inf"), false},   {"-inf", JSONNode("-inf"), false},
          {"1e300", JSONNode(1e300), false}, {"-1e300", JSONNode(-1e300), false}, {"3e9", JSONNode(3e9), true}};
}

// One reader of stored numbers: stores a document with the bad number in one member, reads it
// as a launch does and tells whether the member went on from its default when the number is
// damage, or was read as it is when it fits.
struct Reader {
  const char* name;
  const char* storageName;
  bool takesOutOfInt;  // a float, double or time member holds a number beyond an int
  std::function<void(const JSONNode& bad)> store;
  // `damaged`: the number is damage, the member has its default; `again`: a later launch, over
  // what the first stored in place of the damage.
  std::function<::testing::AssertionResult(const Bad& bad, bool damaged, bool again)> readAndCheck;
};

TEST_F(StoredNumbersTest, EveryReaderTakesANumberThatDoesNotFitAsADamagedRecord) {
  GameplayStats* stats = nullptr;
  Timers* timers = nullptr;
  Commodity* coins = nullptr;
  GameplayRecords* records = nullptr;
  auto storeDoc = [](const char* storageName, const char* json, const std::function<void(JSONNode&)>& put) {
    JSONNode doc = *JSONNode::parse(json);
    put(doc);
    ASSERT_TRUE(JSONIO::writeToPrefs(doc, storageName, false));
  };
  auto launchStats = [&] {
    stats = makeComponent<GameplayStats>("GameplayStats", [](GameplayStats& s) {
      s.storageName = "StoredStats";
      s.readOnAwake = true;
    });
  };
  auto launchTimers = [&] {
    timers = makeComponent<Timers>("Timers", [](Timers& t) {
      t.storageName = "StoredTimers";
      t.readOnAwake = true;
    });
  };
  auto launchCoins = [&] {
    PrefsBundle* bundle = makeComponent<PrefsBundle>("Commodities", [](PrefsBundle& b) {
      b.storageName = "StoredCommodities";
      b.readOnAwake = true;
    });
    coins = makeComponent<Commodity>("Coins", [bundle](Commodity& c) { c.prefsId = PrefsId(bundle, "Coins"); });
  };
  auto launchRecords = [&] {
    PrefsBundle* bundle = makeComponent<PrefsBundle>("Records", [](PrefsBundle& b) {
      b.storageName = "StoredRecords";
      b.readOnAwake = true;
    });
    records = makeComponent<GameplayRecords>("GameplayRecords",
                                             [bundle](GameplayRecords& r) { r.recordPrefsId = PrefsId(bundle, "records"); });
  };
  const char* timerDoc =
      R"({"items":[{"type":1,"id":"t1","startingTime":"100","unbiasedStartingTime":"-1","duration":"60","repeatTimes":2}]})";
  auto timerWith = [&](const char* member) {
    return [&, member](const JSONNode& bad) {
      storeDoc("StoredTimers", timerDoc, [&](JSONNode& d) { d.get("items").at(0).set(member, bad.deepCopy()); });
    };
  };
  // A damaged timer is left out: its owner starts a new one, as on a first run.
  auto timerLeftOut = [&](const Bad&, bool damaged, bool) -> ::testing::AssertionResult {
    launchTimers();
    if (timers->items.size() == (damaged ? 0u : 1u)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << timers->items.size() << " timers read";
  };

  const Reader readers[] = {
      {"timer start", "StoredTimers", true, timerWith("startingTime"), timerLeftOut},
      {"timer trusted start", "StoredTimers", true, timerWith("unbiasedStartingTime"), timerLeftOut},
      {"timer duration", "StoredTimers", true, timerWith("duration"), timerLeftOut},
      {"timer repeats", "StoredTimers", false, timerWith("repeatTimes"), timerLeftOut},
      {"commodity amount", "StoredCommodities", true,
       [&](const JSONNode& bad) {
         storeDoc("StoredCommodities", R"({"Coins":{"amount":250,"maxAmount":0}})",
                  [&](JSONNode& d) { d.get("Coins").set("amount", bad.deepCopy()); });
       },
       [&](const Bad& bad, bool damaged, bool again) -> ::testing::AssertionResult {
         launchCoins();
         // A damaged amount starts again from the game's first-run amount (GameInitializer's).
         const float expected = damaged ? 0.0f : float(bad.value.floatValue());
         if (coins->amount != expected) return ::testing::AssertionFailure() << "amount " << coins->amount;
         if (coins->storedDamaged != (damaged && !again))
           return ::testing::AssertionFailure() << "storedDamaged " << coins->storedDamaged;
         return ::testing::AssertionSuccess();
       }},
      {"statistic count", "StoredStats", false,
       [&](const JSONNode& bad) {
         storeDoc("StoredStats", R"({"stats":{"totalGameplays":7}})",
                  [&](JSONNode& d) { d.get("stats").set("totalGameplays", bad.deepCopy()); });
       },
       [&](const Bad&, bool, bool) -> ::testing::AssertionResult {
         launchStats();
         if (stats->totalGameplays == 0) return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "totalGameplays " << stats->totalGameplays;
       }},
      {"statistic time", "StoredStats", true,
       [&](const JSONNode& bad) {
         storeDoc("StoredStats", R"({"stats":{"totalGameplayTime":7}})",
                  [&](JSONNode& d) { d.get("stats").set("totalGameplayTime", bad.deepCopy()); });
       },
       [&](const Bad& bad, bool damaged, bool) -> ::testing::AssertionResult {
         launchStats();
         const float expected = damaged ? 0.0f : float(bad.value.floatValue());
         if (stats->totalGameplayTime == expected) return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "totalGameplayTime " << stats->totalGameplayTime;
       }},
      {"usage limit (sale campaigns)", "StoredStats", false,
       [&](const JSONNode& bad) {
         storeDoc("StoredStats", R"({"limits":{"sale":{"lastTime":5,"repeatedTimes":1}}})",
                  [&](JSONNode& d) { d.get("limits").get("sale").set("repeatedTimes", bad.deepCopy()); });
       },
       [&](const Bad&, bool, bool) -> ::testing::AssertionResult {
         launchStats();
         GameplayStatLimitter limit;
         limit.limitId = "sale";
         stats->loadLimit(limit);
         if (limit.repeatedTimes == 0 && limit.lastTime == 5) return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "repeatedTimes " << limit.repeatedTimes;
       }},
      {"record", "StoredRecords", true,
       [&](const JSONNode& bad) {
         storeDoc("StoredRecords", R"({"records":{"GeneralGameplayRecords":{"best":12}}})",
                  [&](JSONNode& d) { d.get("records").get(GameplayRecords::GENERAL_RECORD_ROOT).set("best", bad.deepCopy()); });
       },
       [&](const Bad& bad, bool damaged, bool) -> ::testing::AssertionResult {
         launchRecords();
         float best = -1;
         const bool had = records->getGeneralRecord("best", best);
         if (damaged ? (!had && best == 0) : (had && best == float(bad.value.floatValue())))
           return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "record " << best << (had ? " read" : " not read");
       }},
  };

  for (const Reader& reader : readers) {
    for (const Bad& bad : badNumbers()) {
      SCOPED_TRACE(cat(reader.name, " = ", bad.name));
      std::filesystem::remove_all(folder / "damaged");
      Prefs::deleteAll();
      launch();
      reader.store(bad.value);
      const std::string storedText = *JSONIO::storedPartsText(reader.storageName);
      LogCapture log;
      launch();
      const bool damaged = !(bad.fitsFloat && reader.takesOutOfInt);
      EXPECT_TRUE(reader.readAndCheck(bad, damaged, false));
      if (!damaged) {
        EXPECT_FALSE(log.contains("damaged record")) << "a number the member holds is no damage";
        continue;
      }
      EXPECT_TRUE(log.contains(LogLevel::Error, cat("the stored document ", reader.storageName)));
      EXPECT_TRUE(log.contains(LogLevel::Error, "damaged record"));
      EXPECT_NE(keptTexts().find(storedText), std::string::npos) << "the document's text is kept";
      // What it went on from is stored in place of the damage: the next launch reads it clean.
      engine_->step();
      LogCapture next;
      launch();
      EXPECT_TRUE(reader.readAndCheck(bad, damaged, true));
      EXPECT_FALSE(next.contains("damaged record")) << "the damage was stored again";
    }
  }

  // An amount a float holds but the commodity does not is clamped into its range, as damage.
  Prefs::deleteAll();
  launch();
  storeDoc("StoredCommodities", R"({"Coins":{"amount":-250,"maxAmount":0}})", [](JSONNode&) {});
  LogCapture log;
  launch();
  launchCoins();
  EXPECT_EQ(coins->amount, 0);
  EXPECT_FALSE(coins->storedDamaged) << "no first-run amount over a clamped one";
  EXPECT_TRUE(log.contains(LogLevel::Error, "StoredCommodities of Commodities has a damaged record (commodity Coins: amount -250)"));
  coins->add(-1e38f, false, false);
  coins->add(-1e38f, false, false);
  EXPECT_EQ(coins->amount, 0) << "a gain never takes it out of its range";
  coins->add(3e38f, false, false);
  coins->add(3e38f, false, false);
  EXPECT_EQ(coins->amount, coins->highestAmount()) << "nor beyond what a float holds";
}

// Whatever a stored time gives the countdown and its text, no conversion is undefined: a time
// that is no number counts one period, more than a clock holds shows as the most.
TEST_F(StoredNumbersTest, TimesNoClockHoldsStayDefinedWhereTimersAreUsed) {
  launch();
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  TimespanFormatter formatter;
  for (double secs : {nan, inf, -inf, 1e300, -1e300})
    for (bool unit : {true, false}) EXPECT_FALSE(formatter.getStringFromSecs(secs, unit).empty()) << secs;
  EXPECT_EQ(formatter.getStringFromSecs(nan, false), formatter.getStringFromSecs(0, false));

  Timer repeated(60, nullptr, Timer::Type::REPEATED, 0);
  repeated.registerTimer();
  repeated.startingTime = nan;
  int count = -1;
  repeated.completeCallback.addPermanentListener([&](Timer::Result, Timer*, int c) { count = c; });
  repeated.update(1000, -1);
  EXPECT_EQ(count, 1);
}

}  // namespace
