#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/services/LocalPurchases.h"
#include "engine/services/PurchasePresenter.h"
#include "support/FullDisk.h"

using namespace engine;
using testsupport::FullDisk;

namespace servicestest {

namespace {

const char* productsFile = R"({"products": [
  {"id": "coins_small", "title": "Small coin pack", "priceText": "0,99 €", "price": 0.99, "consumable": true},
  {"id": "remove_ads", "title": "Remove ads", "priceText": "2,99 €", "price": 2.99, "consumable": false},
  {"id": "starter_bundle", "title": "Starter bundle", "priceText": "3,99 €", "price": 3.99, "consumable": false}
]})";

// Answers every question as told, at once, and writes down what it was asked.
class AnsweringSheet : public PurchasePresenter {
public:
  explicit AnsweringSheet(bool buy) : buy(buy) { install(this); }
  ~AnsweringSheet() override { uninstall(this); }
  void present(const PurchaseProduct& product, Answer answer) override {
    asked.push_back(product.title + " " + product.priceText);
    answer(buy);
  }
  bool isPresenting() const override { return false; }  // answered before present returns
  bool buy;
  std::vector<std::string> asked;
};

class Purchases : public ServicesTest {
protected:
  void SetUp() override {
    ServicesTest::SetUp();
    writeContent("data/products.json", productsFile);
    // A file-backed prefs store, as the program has: the delivered marks are saved in it.
    ASSERT_TRUE(prefs.open(dataPath("prefs.db")));
    Prefs::install(&prefs);
    logSink = Log::addSink([this](LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
  }
  void TearDown() override {
    Log::removeSink(logSink);
    Prefs::install(nullptr);
    prefs.close();
    ServicesTest::TearDown();
  }

  // A handler that delivers (or refuses) and counts, as the stores will.
  LocalPurchases::DeliveryHandler handler(bool accept = true) {
    return [this, accept](const CompletedPurchase& p) {
      delivered.push_back(p.productId + (p.restored ? " restored" : ""));
      return accept;
    };
  }
  // Buys and runs the answer frame; the results heard.
  std::vector<PurchaseResult> buy(LocalPurchases& shop, const std::string& id) {
    std::vector<PurchaseResult> results;
    shop.purchase(id, [&](std::string_view product, PurchaseResult r) {
      EXPECT_EQ(product, id);
      results.push_back(r);
    });
    shop.update();
    shop.update();
    return results;
  }
  // The ledger as read back from the data folder.
  JSONNode ledgerFile() const {
    auto doc = JSONNode::parse(readData("purchases.json"));
    return doc ? doc->get("transactions") : JSONNode();
  }

  PrefsStore prefs;
  std::vector<std::string> delivered;
  std::string log;
  int logSink = 0;
};

TEST_F(Purchases, EachAnswerReachesTheCallbackOnceAndOnlyPaymentsAreRecorded) {
  struct Case {
    const char* name;
    const char* testFile;  // null: the sheet asks
    bool sheetBuys;
    PurchaseResult result;
    const char* ledgerState;  // null: nothing recorded
    size_t deliveries;
  };
  const Case cases[] = {
      {"sheet Buy", nullptr, true, PurchaseResult::Success, "completed", 1},
      {"sheet Cancel", nullptr, false, PurchaseResult::Cancelled, nullptr, 0},
      {"test success", R"({"answer": "success"})", false, PurchaseResult::Success, "completed", 1},
      {"test cancel", R"({"answer": "cancel"})", true, PurchaseResult::Cancelled, nullptr, 0},
      {"test fail", R"({"answer": "fail"})", true, PurchaseResult::Failed, nullptr, 0},
      {"test pending", R"({"answer": "pending"})", true, PurchaseResult::Pending, "pending", 0},
      {"per product wins", R"({"answer": "success", "products": {"coins_small": "fail"}})", true,
       PurchaseResult::Failed, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dataPath("purchases.json"));
    std::filesystem::remove(dataPath("purchase-test.json"));
    if (c.testFile) writeData("purchase-test.json", c.testFile);
    delivered.clear();
    AnsweringSheet sheet(c.sheetBuys);
    LocalPurchases shop;
    EXPECT_EQ(shop.testMode(), c.testFile != nullptr);
    shop.setDeliveryHandler(handler());
    EXPECT_EQ(buy(shop, "coins_small"), std::vector<PurchaseResult>{c.result});
    ASSERT_EQ(sheet.asked.size(), c.testFile ? 0u : 1u) << "the test mode answers without the sheet";
    if (!c.testFile) {
      EXPECT_EQ(sheet.asked[0], "Small coin pack 0,99 €");
    }
    EXPECT_EQ(delivered.size(), c.deliveries);
    JSONNode ledger = ledgerFile();
    if (!c.ledgerState) {
      EXPECT_TRUE(!ledger || ledger.size() == 0) << readData("purchases.json");
      continue;
    }
    ASSERT_EQ(ledger.size(), 1u) << readData("purchases.json");
    EXPECT_EQ(ledger.at(0).get("product").stringValue(), "coins_small");
    EXPECT_EQ(ledger.at(0).get("state").stringValue(), c.ledgerState);
    EXPECT_EQ(ledger.at(0).get("delivered").boolValue(), c.deliveries == 1);
    EXPECT_EQ(ledger.at(0).get("id").stringValue().size(), 36u) << "a fresh transaction id";
  }
  EXPECT_NE(log.find("purchase of coins_small: pending (test mode), transaction "), std::string::npos) << log;
}

TEST_F(Purchases, RefusedPurchasesFailAtOnceWithTheirReason) {
  LocalPurchases shop;  // no sheet installed, no test mode
  shop.setDeliveryHandler(handler());
  EXPECT_EQ(buy(shop, "coins_small"), std::vector<PurchaseResult>{PurchaseResult::Failed});
  EXPECT_NE(log.find("no purchase sheet is there to ask the player"), std::string::npos) << log;
  EXPECT_EQ(buy(shop, "coins_huge"), std::vector<PurchaseResult>{PurchaseResult::Failed});
  EXPECT_NE(log.find("purchase of coins_huge failed: no such product"), std::string::npos) << log;

  // A question open on the sheet: a second purchase is refused, the first still answers once.
  struct HoldingSheet : PurchasePresenter {
    HoldingSheet() { install(this); }
    ~HoldingSheet() override { uninstall(this); }
    void present(const PurchaseProduct&, Answer a) override { answer = std::move(a); }
    bool isPresenting() const override { return static_cast<bool>(answer); }
    Answer answer;
  } holding;
  std::vector<PurchaseResult> first;
  shop.purchase("coins_small", [&](std::string_view, PurchaseResult r) { first.push_back(r); });
  EXPECT_EQ(buy(shop, "remove_ads"), std::vector<PurchaseResult>{PurchaseResult::Failed});
  ASSERT_TRUE(holding.answer);
  auto firstAnswer = holding.answer;
  firstAnswer(true);
  firstAnswer(true);  // a sheet that answers twice pays once
  EXPECT_EQ(first, std::vector<PurchaseResult>{PurchaseResult::Success});
  EXPECT_EQ(delivered, std::vector<std::string>{"coins_small"});
  EXPECT_EQ(shop.ledger().size(), 1u);
  // ... also when a newer question is open by then: the late answer is not the newer one's.
  std::vector<PurchaseResult> second;
  shop.purchase("remove_ads", [&](std::string_view, PurchaseResult r) { second.push_back(r); });
  firstAnswer(true);
  EXPECT_TRUE(second.empty());
  holding.answer(false);
  EXPECT_EQ(second, std::vector<PurchaseResult>{PurchaseResult::Cancelled});
  EXPECT_EQ(shop.ledger().size(), 1u);
}

// The program killed after the payment was written and before it was delivered: the next start
// delivers it when the handler comes, once; a handler that says no gets it again next time.
TEST_F(Purchases, APaidPurchaseIsDeliveredAtTheNextStartExactlyOnce) {
  writeData("purchase-test.json", R"({"answer": "success"})");
  {
    LocalPurchases shop;  // the stores never installed a handler before the end
    EXPECT_EQ(buy(shop, "coins_small"), std::vector<PurchaseResult>{PurchaseResult::Success});
    EXPECT_NE(log.find("waits for a delivery handler"), std::string::npos) << log;
  }
  ASSERT_EQ(ledgerFile().size(), 1u);
  EXPECT_FALSE(ledgerFile().at(0).get("delivered").boolValue());
  {
    LocalPurchases shop;
    shop.setDeliveryHandler(handler(false));  // not delivered this time
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_FALSE(ledgerFile().at(0).get("delivered").boolValue());
  }
  {
    LocalPurchases shop;
    shop.setDeliveryHandler(handler());
    EXPECT_EQ(delivered.size(), 2u);
    EXPECT_TRUE(ledgerFile().at(0).get("delivered").boolValue());
    shop.setDeliveryHandler(handler());  // installed again: nothing twice
  }
  LocalPurchases later;
  later.setDeliveryHandler(handler());
  EXPECT_EQ(delivered.size(), 2u);
}

// A handler that uninstalls itself while the waiting purchases are handed over stops the rest.
TEST_F(Purchases, AHandlerThatGoesAwayMidwayLeavesTheRestWaiting) {
  writeData("purchase-test.json", R"({"answer": "success"})");
  {
    LocalPurchases shop;
    buy(shop, "coins_small");
    buy(shop, "coins_small");
  }
  LocalPurchases shop;
  shop.setDeliveryHandler([&, captured = std::string("kept alive while it runs")](const CompletedPurchase& p) {
    shop.setDeliveryHandler({});
    delivered.push_back(p.productId + " " + captured);
    return true;
  });
  EXPECT_EQ(delivered, std::vector<std::string>{"coins_small kept alive while it runs"});
  EXPECT_TRUE(shop.ledger().at(0).delivered);
  EXPECT_FALSE(shop.ledger().at(1).delivered);
  shop.setDeliveryHandler(handler());
  EXPECT_EQ(delivered.size(), 2u);
  EXPECT_TRUE(shop.ledger().at(1).delivered);
}

// The handler's goods and the delivered mark are saved in one prefs transaction; when only the
// ledger's word was lost (killed after that save), the next start marks and does not deliver.
TEST_F(Purchases, GoodsAndTheDeliveredMarkAreSavedTogether) {
  writeData("purchase-test.json", R"({"answer": "success"})");
  std::string transaction;
  bool savedInside = true, readInside = false;
  {
    LocalPurchases shop;
    shop.setDeliveryHandler([&](const CompletedPurchase& p) {
      transaction = p.transactionId;
      Prefs::setInt("Coins", 100);
      Prefs::save();  // a writer that saves at once: put off to the batch's end
      PrefsStore disk;
      readInside = disk.open(dataPath("prefs.db"));
      savedInside = disk.hasKey("Coins");
      return true;
    });
    buy(shop, "coins_small");
  }
  ASSERT_TRUE(readInside);
  EXPECT_FALSE(savedInside) << "the goods were saved before their mark";
  PrefsStore disk;
  ASSERT_TRUE(disk.open(dataPath("prefs.db")));
  EXPECT_EQ(disk.getInt("Coins"), 100);
  EXPECT_EQ(disk.getInt(LocalPurchases::deliveredKey(transaction)), 1);

  // The ledger as it was before its "delivered" was written.
  std::string text = readData("purchases.json");
  const std::string yes = "\"delivered\": true", no = "\"delivered\": false";
  ASSERT_NE(text.find(yes), std::string::npos) << text;
  text.replace(text.find(yes), yes.size(), no);
  writeData("purchases.json", text);
  LocalPurchases next;
  next.setDeliveryHandler(handler());
  EXPECT_TRUE(delivered.empty());
  EXPECT_TRUE(next.ledger().at(0).delivered);
  EXPECT_TRUE(ledgerFile().at(0).get("delivered").boolValue());
}

// Whatever the delivery's save meets (an outer hold of the store's saves open, as while a scene
// starts; goods that the game's writer puts into the preferences or the handler saves itself; a
// full disk), the disk after it holds the goods and their mark together or neither, and the
// ledger owes what the disk does not hold: the next start delivers it, once.
TEST_F(Purchases, ADeliveryLeavesItsGoodsAndItsMarkOnTheDiskTogetherOrNeither) {
  struct Case {
    bool held;    // an outer caller holds the store's saves while it is delivered
    bool writer;  // the goods reach the preferences through the goods writer, not the handler
    bool full;    // the disk is full while it is delivered
  };
  std::vector<Case> cases;
  for (int i = 0; i < 8; ++i) cases.push_back({(i & 4) != 0, (i & 2) != 0, (i & 1) != 0});
  const std::string transaction = "t-1";
  // The game's side: coins held in memory, stored by its goods writer or by the handler.
  auto sell = [](LocalPurchases& shop, bool writer, int& coins, int& deliveries) {
    if (writer) shop.setGoodsWriter([&coins] { Prefs::setInt("Coins", coins); });
    shop.setDeliveryHandler([&coins, &deliveries, writer](const CompletedPurchase&) {
      coins += 100;
      ++deliveries;
      if (!writer) {
        Prefs::setInt("Coins", coins);
        Prefs::save();
      }
      return true;
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cat(c.held ? "held" : "not held", c.writer ? ", goods writer" : ", the handler saves",
                     c.full ? ", full disk" : ""));
    const std::string path = dataPath(cat("delivery-", int(c.held), int(c.writer), int(c.full), ".db"));
    std::filesystem::remove(dataPath("purchases.json"));
    log.clear();
    {
      FullDisk disk;
      FullDisk::code = SQLITE_FULL;
      PrefsStore store;
      ASSERT_TRUE(store.open(path));
      Prefs::install(&store);
      LocalPurchases shop;
      int coins = 0, deliveries = 0;
      sell(shop, c.writer, coins, deliveries);
      std::optional<Prefs::SaveGroup> outer;
      if (c.held) outer.emplace();
      FullDisk::on = c.full;
      EXPECT_TRUE(shop.reportCompleted({"coins_small", transaction}));
      FullDisk::on = false;
      EXPECT_EQ(deliveries, 1);
      EXPECT_EQ(store.failedSaves() > 0, c.full) << store.lastSaveError();
      EXPECT_EQ(log.find("could not be saved") != std::string::npos, c.full) << log;
      EXPECT_EQ(log.find("LocalPurchases: delivered") != std::string::npos, !c.full) << "a delivery not saved is not called delivered";
      // The program is killed here, the outer hold still open: only what is on the disk counts.
      Prefs::install(&prefs);
      store.close();
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.open(path));
    const bool goods = reopened.getInt("Coins") == 100;
    const bool mark = reopened.getInt(LocalPurchases::deliveredKey(transaction)) == 1;
    EXPECT_EQ(goods, mark) << (goods ? "the goods were saved without their mark" : "the mark was saved without the goods");
    EXPECT_EQ(goods, !c.full);
    {
      Prefs::install(&reopened);
      int coins = reopened.getInt("Coins"), deliveries = 0;
      LocalPurchases next;
      sell(next, c.writer, coins, deliveries);
      EXPECT_EQ(deliveries, goods ? 0 : 1) << (goods ? "delivered twice" : "paid for, and the goods are lost");
      ASSERT_EQ(next.ledger().size(), 1u);
      EXPECT_TRUE(next.ledger()[0].delivered);
      Prefs::install(&prefs);
    }
    reopened.close();
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getInt("Coins"), 100) << "the goods once, on the disk";
    EXPECT_EQ(reopened.getInt(LocalPurchases::deliveredKey(transaction)), 1);
  }
}

TEST_F(Purchases, TheSameTransactionReportedTwiceIsPaidOnce) {
  writeData("purchase-test.json", R"({"answer": "success", "repeatTransaction": true})");
  LocalPurchases shop;
  shop.setDeliveryHandler(handler());
  EXPECT_EQ(buy(shop, "coins_small"), std::vector<PurchaseResult>{PurchaseResult::Success});
  EXPECT_EQ(delivered, std::vector<std::string>{"coins_small"});
  EXPECT_NE(log.find("was reported again; delivered before, ignored"), std::string::npos) << log;

  // A platform's late repeat of it, and of an unknown product.
  const std::string id = shop.ledger().at(0).id;
  EXPECT_TRUE(shop.reportCompleted({"coins_small", id}));
  EXPECT_FALSE(shop.reportCompleted({"coins_huge", "t-1"}));
  EXPECT_EQ(delivered.size(), 1u);
  EXPECT_EQ(shop.ledger().size(), 1u);
}

TEST_F(Purchases, NonConsumablesAreOwnedAndRestored) {
  writeData("purchase-test.json", R"({"answer": "success"})");
  {
    LocalPurchases shop;
    shop.setDeliveryHandler(handler());
    buy(shop, "coins_small");
    buy(shop, "remove_ads");
    EXPECT_TRUE(shop.owns("remove_ads"));
    EXPECT_FALSE(shop.owns("coins_small")) << "a consumable is used up, not owned";
    EXPECT_FALSE(shop.owns("starter_bundle"));
    EXPECT_EQ(buy(shop, "remove_ads"), std::vector<PurchaseResult>{PurchaseResult::Failed}) << "never paid twice";
  }
  delivered.clear();
  LocalPurchases next;  // a new start, say a fresh install on the same account
  EXPECT_TRUE(next.owns("remove_ads"));
  next.setDeliveryHandler(handler());
  EXPECT_TRUE(delivered.empty());
  next.restorePurchases();
  EXPECT_EQ(delivered, std::vector<std::string>{"remove_ads restored"});
  EXPECT_EQ(next.ledger().size(), 2u) << "a restore pays nothing";
}

// What is bought for good stays owned when the ledger is lost: its ownership was saved with its
// goods in the preferences, so the product is not sold (and its goods not paid) again, and a
// restore still hands it over.
TEST_F(Purchases, OwnershipOutlivesALostLedger) {
  struct Case {
    const char* what;
    std::function<void()> lose;
  };
  const Case cases[] = {
      {"damaged ledger", [this] { writeData("purchases.json", "{\"transactions\": [{\"id\": "); }},
      {"deleted ledger", [this] { std::filesystem::remove(dataPath("purchases.json")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dataPath("purchases.json"));
    Prefs::deleteAll();
    delivered.clear();
    writeData("purchase-test.json", R"({"answer": "success"})");
    std::string transaction;
    {
      LocalPurchases shop;
      shop.setDeliveryHandler(handler());
      ASSERT_EQ(buy(shop, "starter_bundle"), std::vector<PurchaseResult>{PurchaseResult::Success});
      buy(shop, "coins_small");
      transaction = shop.ledger().at(0).id;
    }
    c.lose();
    delivered.clear();
    LocalPurchases next;
    next.setDeliveryHandler(handler());
    EXPECT_TRUE(next.owns("starter_bundle"));
    EXPECT_FALSE(next.owns("coins_small"));
    EXPECT_EQ(buy(next, "starter_bundle"), std::vector<PurchaseResult>{PurchaseResult::Failed}) << "not sold again";
    EXPECT_TRUE(delivered.empty()) << "its goods not paid again";
    ASSERT_EQ(ledgerFile().size(), 1u) << readData("purchases.json");
    EXPECT_EQ(ledgerFile().at(0).get("id").stringValue(), transaction);
    EXPECT_TRUE(ledgerFile().at(0).get("delivered").boolValue());
    next.restorePurchases();
    EXPECT_EQ(delivered, std::vector<std::string>{"starter_bundle restored"});
  }
}

TEST_F(Purchases, PendingPaymentsSettleAtTheNextStart) {
  struct Case {
    const char* becomes;
    const char* state;
    size_t deliveries;
  };
  const Case cases[] = {{"success", "completed", 1}, {"fail", "failed", 0}, {"pending", "pending", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.becomes);
    // A new player each time: the ledger and the goods, ownership among them.
    std::filesystem::remove(dataPath("purchases.json"));
    Prefs::deleteAll();
    delivered.clear();
    writeData("purchase-test.json", R"({"answer": "pending"})");
    {
      LocalPurchases shop;
      shop.setDeliveryHandler(handler());
      EXPECT_EQ(buy(shop, "remove_ads"), std::vector<PurchaseResult>{PurchaseResult::Pending});
      EXPECT_FALSE(shop.owns("remove_ads"));
      EXPECT_EQ(buy(shop, "remove_ads"), std::vector<PurchaseResult>{PurchaseResult::Failed}) << "still pending";
    }
    writeData("purchase-test.json", std::string(R"({"pendingBecomes": ")") + c.becomes + "\"}");
    LocalPurchases next;
    next.setDeliveryHandler(handler());
    EXPECT_EQ(delivered.size(), c.deliveries);
    EXPECT_EQ(next.owns("remove_ads"), c.deliveries == 1);
    EXPECT_EQ(ledgerFile().at(0).get("state").stringValue(), c.state);
  }
}

// The amount shown at the purchase stays with the transaction through a pending payment and a
// start without a handler, and reaches the delivery; a ledger written before it was kept, or
// holding no amount under it, still reads and delivers without one.
TEST_F(Purchases, TheShownAmountIsKeptWithTheTransactionUntilItsDelivery) {
  std::vector<std::optional<double>> shown;
  auto keep = [&](const CompletedPurchase& p) {
    shown.push_back(p.shownAmount);
    return true;
  };
  writeData("purchase-test.json", R"({"products": {"coins_small": "pending", "remove_ads": "success"}})");
  {
    LocalPurchases shop;  // no handler before the end: both wait in the ledger
    std::vector<PurchaseResult> results;
    auto heard = [&](std::string_view, PurchaseResult r) { results.push_back(r); };
    shop.purchaseAsShown("coins_small", 200, heard);
    shop.update();
    shop.purchaseAsShown("remove_ads", std::nan(""), heard);  // no amount: bought without one
    shop.update();
    EXPECT_EQ(results, (std::vector<PurchaseResult>{PurchaseResult::Pending, PurchaseResult::Success}));
  }
  JSONNode t = ledgerFile();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.at(0).get("shown").floatValue(), 200);
  EXPECT_FALSE(t.at(1).has("shown"));
  writeData("purchase-test.json", R"({"pendingBecomes": "success"})");
  {
    LocalPurchases next;
    next.setDeliveryHandler(keep);
  }
  EXPECT_EQ(shown, (std::vector<std::optional<double>>{200.0, std::nullopt}));

  struct Case {
    const char* entry;
    std::optional<double> kept;
  };
  const Case cases[] = {
      {R"("id": "t1", "product": "coins_small", "state": "completed", "delivered": false)", std::nullopt},
      {R"("id": "t1", "product": "coins_small", "state": "completed", "delivered": false, "shown": 300)", 300.0},
      {R"("id": "t1", "product": "coins_small", "state": "completed", "delivered": false, "shown": -5)", std::nullopt},
      {R"("id": "t1", "product": "coins_small", "state": "completed", "delivered": false, "shown": "lots")", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    auto read = LocalPurchases::parseLedger(std::string(R"({"transactions": [{)") + c.entry + "}]}");
    ASSERT_TRUE(read) << "the record of the payment is kept";
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->at(0).shown, c.kept);
    auto again = LocalPurchases::parseLedger(LocalPurchases::ledgerText(*read));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->at(0).shown, c.kept) << "written as read";
  }
}

TEST_F(Purchases, ABadProductFileSellsNothing) {
  struct Case {
    const char* file;  // null: missing
    const char* says;
  };
  const Case cases[] = {
      {nullptr, "no product file data/products.json"},
      {R"({"products": [)", "data/products.json"},
      {R"([{"id": "coins_small"}])", "data/products.json: it must hold an object with a \"products\" list"},
      {R"({"products": [{"id": "coins_small", "title": "Coins", "priceText": "0,99 €", "price": "0.99"}]})",
       "\"coins_small\" needs a \"price\" number"},
      {R"({"products": [{"id": "a", "title": "A", "priceText": "1 €", "price": 1},
                         {"id": "b", "title": "B", "priceText": "", "price": 1}]})",
       "\"b\" needs a \"title\" and a \"priceText\""},
      {R"({"products": [{"id": "a", "title": "A", "priceText": "1 €", "price": 1},
                         {"id": "a", "title": "A", "priceText": "1 €", "price": 1}]})",
       "\"a\" is listed twice"},
  };
  AnsweringSheet sheet(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::filesystem::remove(content / "data/products.json");
    if (c.file) writeContent("data/products.json", c.file);
    SceneBuilder::clearCache();
    log.clear();
    LocalPurchases shop;
    EXPECT_TRUE(shop.products().empty());
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_NE(log.find("no products can be bought"), std::string::npos) << log;
    EXPECT_EQ(buy(shop, "a"), std::vector<PurchaseResult>{PurchaseResult::Failed});
    EXPECT_TRUE(sheet.asked.empty());
  }
}

TEST_F(Purchases, ADamagedLedgerIsKeptAsideAndABadTestFileIsRefused) {
  writeData("purchases.json", "{\"transactions\": [{\"id\": ");
  writeData("purchase-test.json", R"({"answer": "maybe"})");
  LocalPurchases shop;
  EXPECT_TRUE(shop.ledger().empty());
  EXPECT_FALSE(shop.testMode());
  EXPECT_NE(log.find("the ledger purchases.json does not read; kept as purchases.json.damaged-"), std::string::npos)
      << log;
  EXPECT_NE(log.find("test mode is off, the sheet asks"), std::string::npos) << log;
  auto names = std::filesystem::directory_iterator(data);
  bool kept = false;
  for (const auto& e : names)
    if (e.path().filename().string().rfind("purchases.json.damaged-", 0) == 0)
      kept = readData(e.path().filename().string()) == "{\"transactions\": [{\"id\": ";
  EXPECT_TRUE(kept);
}

TEST_F(Purchases, TheShippedListSellsSevenProducts) {
  SceneBuilder::setContentRoot(std::string(TW_SOURCE_DIR) + "/game/content");
  SceneBuilder::clearCache();
  LocalPurchases shop;
  std::string got;
  for (const auto& p : shop.products())
    got += p.id + " " + p.priceText + " " + std::to_string(int(p.price * 100 + 0.5)) + (p.consumable ? "" : " owned") + "\n";
  EXPECT_EQ(got,
            "coins_small 0,99 € 99\ncoins_medium 4,99 € 499\ncoins_large 9,99 € 999\n"
            "remove_ads 2,99 € 299 owned\nstarter_bundle 3,99 € 399 owned\nremove_ads_offer 1,99 € 199 owned\n"
            "outfit_top_leaf 0,99 € 99 owned\n");
}

}  // namespace

}  // namespace servicestest
