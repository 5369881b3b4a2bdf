#pragma once
// The purchase backend of this program: there is no platform store on the machine, so the
// products come from the content file data/products.json, the player answers our own purchase
// sheet (a PurchasePresenter the scene installs), and the record a store keeps of every payment
// is the ledger purchases.json in the data folder.
//
// A completed purchase gets a fresh transaction id and is written to the ledger (atomic, synced)
// before it is handed to the delivery handler; "delivered" is written when the handler answers
// true. What was paid but not delivered (no handler yet, the handler said false, the program died
// in between) is handed over when a handler is installed, so at the next start at the latest.
// Each transaction is delivered once, also when it is reported twice.
//
// Between handing out the goods and writing "delivered" there is no gap: the handler's changes
// and a delivered mark (preference "PurchaseDelivered_" + transaction id) are saved in one prefs
// transaction (a save batch; the goods writer puts the game's changed stored values into the
// preferences first). The ledger's "delivered" follows; a ledger entry without it whose mark is
// saved is only marked at the next start, not delivered again.
//
// A purchase started with the amount the player was shown (purchaseAsShown) keeps it in its
// transaction ("shown"), and every delivery of the transaction carries it.
//
// Non-consumables are owned once paid; restorePurchases hands each to the handler again with
// `restored` set, so their delivery must be idempotent (a feature switched on stays on).
//
// Test mode: the data folder file purchase-test.json answers for the player, without the sheet
// (when the test mode gate lets it),
//   {"answer": "success", "products": {"remove_ads": "cancel"}, "repeatTransaction": true,
//    "pendingBecomes": "success"}
// answers "success", "cancel", "fail" or "pending" (per product, else "answer"; a product not
// named with no "answer" goes to the sheet), on the next update. "repeatTransaction" reports each
// success twice, as a platform that repeats itself. A pending purchase stays in the ledger and
// becomes "pendingBecomes" ("success", "fail" or "pending") at the next start.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JSON.h"
#include "engine/services/PurchaseService.h"

namespace engine {

class LocalPurchases final : public PurchaseService {
public:
  struct Options {
    std::string productsFile = "data/products.json";  // content file
    std::string ledgerFile = "purchases.json";         // data folder
    std::string testFile = "purchase-test.json";       // data folder; absent: no test mode
    // Whether the test file's answers count, asked at each use; none: they always do. The
    // program lets them count in the debug variant or with an option only: in a shipped game a
    // file in the data folder must not make purchases succeed without the sheet.
    std::function<bool()> testModeAllowed;
  };

  enum class State { Completed, Pending, Failed };
  struct Transaction {
    std::string id;
    std::string productId;
    State state = State::Completed;
    bool delivered = false;
    std::string time;  // when it was paid (or asked, while pending), ISO 8601
    // The amount the player was shown when buying; handed to the delivery. Ledgers written
    // before it was kept have none: those deliver what the game hands out then.
    std::optional<double> shown = std::nullopt;
  };

  LocalPurchases();
  explicit LocalPurchases(Options options);
  ~LocalPurchases() override;
  LocalPurchases(const LocalPurchases&) = delete;
  LocalPurchases& operator=(const LocalPurchases&) = delete;

  const std::vector<PurchaseProduct>& products() const override { return _products; }
  const PurchaseProduct* product(std::string_view id) const override;
  void purchase(std::string_view productId, ResultCallback done) override;
  void purchaseAsShown(std::string_view productId, double shownAmount, ResultCallback done) override;
  void setDeliveryHandler(DeliveryHandler handler) override;
  bool hasDeliveryHandler() const { return bool(_handler); }
  void restorePurchases() override;
  bool owns(std::string_view productId) const override;

  // Answers of the test mode; once per frame.
  void update();

  // Where a paid transaction arrives, as a platform reports it (the sheet's Buy, the test mode,
  // a repeat): a new one is written to the ledger, then delivered; a known one is delivered only
  // when it was not yet. False when a new one could not be written (then nothing was paid).
  bool reportCompleted(const CompletedPurchase& purchase);

  // Runs inside the save batch of a delivery, after the handler: puts the game's changed stored
  // values into the preferences, so the goods and the delivered mark are saved together.
  void setGoodsWriter(std::function<void()> writer) { _goodsWriter = std::move(writer); }
  bool hasGoodsWriter() const { return bool(_goodsWriter); }

  const std::vector<Transaction>& ledger() const { return _ledger; }
  bool testMode() const { return testAnswers() != nullptr; }
  static std::string deliveredKey(std::string_view transactionId);
  // The preference that keeps a product bought for good owned (its transaction's id), saved with
  // its goods; a ledger that lost it gets it back from there.
  static std::string ownedKey(std::string_view productId);

  // The readers of the three files. A product list is all or nothing: nullopt with the reason
  // in `problem`. A ledger text that does not read gives nullopt.
  static std::optional<std::vector<PurchaseProduct>> parseProducts(const JSONNode& doc, std::string& problem);
  static std::optional<std::vector<Transaction>> parseLedger(std::string_view text);
  static std::string ledgerText(const std::vector<Transaction>& ledger);

private:
  struct TestAnswers {
    std::optional<PurchaseResult> all;
    std::map<std::string, PurchaseResult, std::less<>> perProduct;
    bool repeatTransaction = false;
    PurchaseResult pendingBecomes = PurchaseResult::Success;
  };
  struct Open {
    uint64_t ask = 0;  // which question: a late answer to an earlier one answers nothing
    std::string productId;
    std::optional<double> shown = std::nullopt;
    ResultCallback done;
  };

  void ask(std::string_view productId, std::optional<double> shown, ResultCallback done);
  void loadProducts();
  void loadLedger();
  void restoreOwnership();
  void loadTestAnswers();
  // The test file's answers when they count; null otherwise (a file that does not, logged once).
  const TestAnswers* testAnswers() const;
  bool writeLedger();
  void settlePending();
  void finish(const std::string& productId, PurchaseResult result, const std::string& how);
  void answered(uint64_t ask, PurchaseResult result, const std::string& how);
  void deliverWaiting();
  bool deliver(Transaction& transaction, bool restored);
  Transaction* find(std::string_view transactionId);

  Options _options;
  std::vector<PurchaseProduct> _products;
  std::vector<Transaction> _ledger;
  std::optional<TestAnswers> _test;
  mutable bool _testRefusalLogged = false;
  std::optional<Open> _open;                 // the purchase being answered; one at a time
  uint64_t _asks = 0;
  std::vector<std::function<void()>> _answers;  // test answers for the next update
  DeliveryHandler _handler;
  std::function<void()> _goodsWriter;
  bool _delivering = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // for the sheet's late answer
};

}  // namespace engine
