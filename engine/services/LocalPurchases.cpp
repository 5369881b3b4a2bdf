/*
 * Sells products from a list and records every payment in a ledger file before its goods are
 * handed out. purchase() and purchaseAsShown() go through ask(), which opens one question; the
 * sheet or the test file answers it in answered(), and a success passes through reportCompleted()
 * to deliver(). The ledger says what was paid, while marks in the preferences, saved together with
 * the goods, say what was handed out. Where the two disagree after an interruption, the marks
 * prevent a second delivery. A payment without a handler waits in the ledger until
 * setDeliveryHandler() installs one.
 */
#include "engine/services/LocalPurchases.h"

#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/json/JSON.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Guid.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/services/IsoTime.h"
#include "engine/services/PurchasePresenter.h"

namespace engine {

namespace {

// One presenter for the whole process, held by a plain pointer: its owner must uninstall it before
// destroying it.
PurchasePresenter* presenterSlot = nullptr;

const char* resultName(PurchaseResult r) {
  switch (r) {
    case PurchaseResult::Success: return "success";
    case PurchaseResult::Cancelled: return "cancelled";
    case PurchaseResult::Failed: return "failed";
    case PurchaseResult::Pending: return "pending";
  }
  return "?";
}

// The test file's answer words.
std::optional<PurchaseResult> answerNamed(std::string_view word) {
  // These input words differ from those of resultName(): the file says "cancel" and "fail", the
  // log "cancelled" and "failed".
  if (word == "success") return PurchaseResult::Success;
  if (word == "cancel") return PurchaseResult::Cancelled;
  if (word == "fail") return PurchaseResult::Failed;
  if (word == "pending") return PurchaseResult::Pending;
  return std::nullopt;
}

// These words are stored in the ledger and read back by stateNamed(), so the two functions must
// change together. A word that stateNamed() does not know makes parseLedger() refuse the whole
// ledger.
const char* stateName(LocalPurchases::State s) {
  switch (s) {
    case LocalPurchases::State::Completed: return "completed";
    case LocalPurchases::State::Pending: return "pending";
    case LocalPurchases::State::Failed: return "failed";
  }
  return "?";
}

std::optional<LocalPurchases::State> stateNamed(std::string_view word) {
  if (word == "completed") return LocalPurchases::State::Completed;
  if (word == "pending") return LocalPurchases::State::Pending;
  if (word == "failed") return LocalPurchases::State::Failed;
  return std::nullopt;
}

// One product entry, or the reason it is not one.
std::optional<PurchaseProduct> readProduct(const JSONNode& entry, std::string& problem) {
  if (!entry.isObject()) {
    problem = "an entry is not an object";
    return std::nullopt;
  }
  PurchaseProduct p;
  JSONNode id = entry.get("id"), title = entry.get("title"), priceText = entry.get("priceText"),
           price = entry.get("price"), consumable = entry.get("consumable");
  if (!id.isString() || id.stringValue().empty()) {
    problem = "an entry has no \"id\" text";
    return std::nullopt;
  }
  p.id = id.stringValue();
  if (!title.isString() || !priceText.isString() || priceText.stringValue().empty()) {
    problem = cat("\"", p.id, "\" needs a \"title\" and a \"priceText\" text");
    return std::nullopt;
  }
  // Written as a negated comparison so that NaN, which fails every comparison, is refused as well.
  if (!price.isNumber() || !(price.floatValue() >= 0)) {
    problem = cat("\"", p.id, "\" needs a \"price\" number of 0 or more");
    return std::nullopt;
  }
  if (consumable && !consumable.isBool()) {
    problem = cat("\"", p.id, "\": \"consumable\" must be true or false");
    return std::nullopt;
  }
  p.title = title.stringValue();
  p.priceText = priceText.stringValue();
  p.price = price.floatValue();
  // An entry that does not mention "consumable" is consumable, so a product bought for good must
  // say false.
  p.consumable = !consumable || consumable.boolValue();
  return p;
}

}  // namespace

void PurchasePresenter::install(PurchasePresenter* presenter) { presenterSlot = presenter; }

void PurchasePresenter::uninstall(PurchasePresenter* presenter) {
  // The comparison keeps a presenter that leaves late from removing the one that replaced it.
  if (presenterSlot == presenter) presenterSlot = nullptr;
}

PurchasePresenter* PurchasePresenter::installed() { return presenterSlot; }

LocalPurchases::LocalPurchases() : LocalPurchases(Options{}) {}

// The order matters. Restoring ownership needs both the products and the ledger, and settling
// pending payments needs the ledger and the test file's "pendingBecomes".
LocalPurchases::LocalPurchases(Options options) : _options(std::move(options)) {
  loadProducts();
  loadLedger();
  restoreOwnership();
  loadTestAnswers();
  settlePending();
}

// The flag is shared with the callbacks given to the sheet. Once it is false, a late answer
// returns without touching the destroyed object.
LocalPurchases::~LocalPurchases() {
  *_alive = false;
  if (_open)
    Log::warning(cat("LocalPurchases: the purchase of ", _open->productId,
                     " was still unanswered when the backend closed; nothing was paid"));
}

// Names the preference that is set to 1 once the goods of this transaction have been handed out.
std::string LocalPurchases::deliveredKey(std::string_view transactionId) {
  return cat("PurchaseDelivered_", transactionId);
}

// Names the preference that holds the transaction id under which a lasting product was bought; an
// empty value means it is not owned.
std::string LocalPurchases::ownedKey(std::string_view productId) { return cat("PurchaseOwned_", productId); }

const PurchaseProduct* LocalPurchases::product(std::string_view id) const {
  for (const auto& p : _products)
    if (p.id == id) return &p;
  return nullptr;
}

// The pointer leads into _ledger and may dangle after an entry is added. Code that runs callbacks
// must keep the id and search again.
LocalPurchases::Transaction* LocalPurchases::find(std::string_view transactionId) {
  for (auto& t : _ledger)
    if (t.id == transactionId) return &t;
  return nullptr;
}

std::optional<std::vector<PurchaseProduct>> LocalPurchases::parseProducts(const JSONNode& doc, std::string& problem) {
  if (!doc.isObject() || !doc.get("products").isArray()) {
    problem = "it must hold an object with a \"products\" list";
    return std::nullopt;
  }
  std::vector<PurchaseProduct> read;
  std::set<std::string, std::less<>> ids;
  for (const JSONNode& entry : doc.get("products").elements()) {
    auto p = readProduct(entry, problem);
    if (!p) return std::nullopt;
    // A repeated id would leave product() returning the first entry and hiding the second, so the
    // whole list is refused.
    if (!ids.insert(p->id).second) {
      problem = cat("\"", p->id, "\" is listed twice");
      return std::nullopt;
    }
    read.push_back(std::move(*p));
  }
  return read;
}

void LocalPurchases::loadProducts() {
  const std::string& file = _options.productsFile;
  if (!Resources::exists(file)) {
    Log::error(cat("LocalPurchases: no product file ", file, "; no products can be bought"));
    // _products stays empty on each failure path here, and ask() then refuses every purchase.
    return;
  }
  std::string error, problem;
  auto doc = SceneBuilder::readJSON(file, error);
  // Half a list could sell the wrong things under a right name; all or nothing.
  std::optional<std::vector<PurchaseProduct>> read;
  if (!doc) problem = error;
  else if (!(read = parseProducts(*doc, problem))) problem = cat(file, ": ", problem);
  if (!read) {
    Log::error(cat("LocalPurchases: ", problem, "; no products can be bought"));
    return;
  }
  _products = std::move(*read);
}

// One bad required field refuses the whole ledger, so that loadLedger() sets the file aside
// instead of rewriting it without that payment. A missing time is accepted and becomes empty.
std::optional<std::vector<LocalPurchases::Transaction>> LocalPurchases::parseLedger(std::string_view text) {
  auto doc = JSONNode::parse(text);
  if (!doc || !doc->isObject() || !doc->get("transactions").isArray()) return std::nullopt;
  std::vector<Transaction> read;
  for (const JSONNode& e : doc->get("transactions").elements()) {
    if (!e.isObject()) return std::nullopt;
    JSONNode id = e.get("id"), product = e.get("product"), state = e.get("state"), delivered = e.get("delivered"),
             time = e.get("time");
    auto s = state.isString() ? stateNamed(state.stringValue()) : std::nullopt;
    if (!id.isString() || id.stringValue().empty() || !product.isString() || !s || !delivered.isBool())
      return std::nullopt;
    Transaction t{id.stringValue(), product.stringValue(), *s, delivered.boolValue(),
                  time.isString() ? time.stringValue() : std::string()};
    // A shown amount that is no amount is dropped, not the record of the payment: that
    // transaction delivers as one kept without it.
    if (JSONNode shown = e.get("shown")) {
      if (shown.isNumber() && std::isfinite(shown.floatValue()) && shown.floatValue() >= 0) t.shown = shown.floatValue();
      else Log::warning(cat("LocalPurchases: transaction ", t.id, " keeps a shown amount that is none; it delivers without"));
    }
    read.push_back(std::move(t));
  }
  return read;
}

std::string LocalPurchases::ledgerText(const std::vector<Transaction>& ledger) {
  JSONNode doc = JSONNode::object();
  JSONNode list = doc.set("transactions", JSONNode::array());
  for (const auto& t : ledger) {
    JSONNode e = list.add(JSONNode::object());
    e.set("id", t.id);
    e.set("product", t.productId);
    e.set("state", stateName(t.state));
    e.set("delivered", t.delivered);
    e.set("time", t.time);
    if (t.shown) e.set("shown", *t.shown);
  }
  return doc.toJSON(1);
}

void LocalPurchases::loadLedger() {
  auto text = DataFolder::readText(_options.ledgerFile);
  if (!text) return;  // no purchases yet
  auto read = parseLedger(*text);
  if (!read) {
    // The record of what was paid is not thrown away: it is kept for a person to look at.
    std::string kept = cat(_options.ledgerFile, ".damaged-", Guid::newGuid());
    bool saved = DataFolder::writeText(kept, *text);
    Log::error(cat("LocalPurchases: the ledger ", _options.ledgerFile, " does not read; ",
                   saved ? cat("kept as ", kept) : std::string("it could not be kept"), "; starting a new one"));
    return;
  }
  _ledger = std::move(*read);
}

void LocalPurchases::restoreOwnership() {
  // What was bought for good is also kept with its goods in the preferences: a ledger lost
  // (damaged and set aside, or deleted) must not sell it, and pay its goods, again.
  bool changed = false;
  for (const PurchaseProduct& p : _products) {
    if (p.consumable) continue;
    const std::string transaction = Prefs::getString(ownedKey(p.id));
    if (transaction.empty() || owns(p.id)) continue;
    // The original transaction id is kept, so its delivery mark still applies. The entry is marked
    // delivered, which means only restorePurchases() hands it over again.
    _ledger.push_back({transaction, p.id, State::Completed, true, IsoTime::format(Time::now()), std::nullopt});
    changed = true;
    Log::warning(cat("LocalPurchases: ", p.id, " is owned (transaction ", transaction,
                     ") by the preferences but not by the ledger ", _options.ledgerFile, "; restored into it"));
  }
  if (changed) writeLedger();
}

void LocalPurchases::loadTestAnswers() {
  auto text = DataFolder::readText(_options.testFile);
  if (!text) return;
  const std::string& file = _options.testFile;
  auto doc = JSONNode::parse(*text);
  auto refuse = [&](const std::string& why) {
    Log::error(cat("LocalPurchases: test mode file ", file, ": ", why, "; test mode is off, the sheet asks"));
  };
  if (!doc || !doc->isObject()) return refuse("not a JSON object");
  // Filled completely before it is moved to _test, so a file with any invalid setting changes
  // nothing.
  TestAnswers t;
  if (JSONNode all = doc->get("answer")) {
    auto r = all.isString() ? answerNamed(all.stringValue()) : std::nullopt;
    if (!r) return refuse("\"answer\" must be \"success\", \"cancel\", \"fail\" or \"pending\"");
    t.all = r;
  }
  if (JSONNode per = doc->get("products")) {
    if (!per.isObject()) return refuse("\"products\" must map product ids to answers");
    for (const auto& [id, word] : per.members()) {
      auto r = word.isString() ? answerNamed(word.stringValue()) : std::nullopt;
      if (!r) return refuse(cat("the answer for \"", id, "\" must be \"success\", \"cancel\", \"fail\" or \"pending\""));
      t.perProduct[id] = *r;
    }
  }
  if (JSONNode repeat = doc->get("repeatTransaction")) {
    if (!repeat.isBool()) return refuse("\"repeatTransaction\" must be true or false");
    t.repeatTransaction = repeat.boolValue();
  }
  if (JSONNode becomes = doc->get("pendingBecomes")) {
    auto r = becomes.isString() ? answerNamed(becomes.stringValue()) : std::nullopt;
    // "cancel" is refused because settlePending() can only complete a payment, fail it or leave it
    // pending.
    if (!r || *r == PurchaseResult::Cancelled) return refuse("\"pendingBecomes\" must be \"success\", \"fail\" or \"pending\"");
    t.pendingBecomes = *r;
  }
  _test = std::move(t);
  Log::info(cat("LocalPurchases: test mode from ", file, ": purchases are answered without the sheet"));
}

// Having read a test file is not enough: the permission callback, if there is one, is asked on
// each call, so the answer can change while the program runs. The refusal is logged once, as this
// is called for each purchase.
const LocalPurchases::TestAnswers* LocalPurchases::testAnswers() const {
  if (!_test) return nullptr;
  if (!_options.testModeAllowed || _options.testModeAllowed()) return &*_test;
  if (!_testRefusalLogged) {
    _testRefusalLogged = true;
    Log::warning(cat("LocalPurchases: the test mode file ", _options.testFile,
                     " is not honoured in this variant; the sheet asks"));
  }
  return nullptr;
}

void LocalPurchases::settlePending() {
  // A payment left pending has gone one way or the other by the next start.
  const TestAnswers* test = testAnswers();
  // Without test answers a pending payment counts as completed. It stays undelivered here and is
  // handed out when a handler is installed.
  const PurchaseResult becomes = test ? test->pendingBecomes : PurchaseResult::Success;
  if (becomes == PurchaseResult::Pending) return;
  bool changed = false;
  for (auto& t : _ledger)
    if (t.state == State::Pending) {
      t.state = becomes == PurchaseResult::Success ? State::Completed : State::Failed;
      changed = true;
      Log::info(cat("LocalPurchases: the pending purchase of ", t.productId, " (transaction ", t.id, ") ",
                    t.state == State::Completed ? "completed" : "failed"));
    }
  if (changed) writeLedger();
}

// Rewrites the whole file from memory. On false, memory is ahead of the disk, so callers that add
// a payment take the entry out again.
bool LocalPurchases::writeLedger() {
  if (DataFolder::writeText(_options.ledgerFile, ledgerText(_ledger))) return true;
  Log::error(cat("LocalPurchases: the ledger ", _options.ledgerFile, " could not be written"));
  return false;
}

void LocalPurchases::purchase(std::string_view productId, ResultCallback done) {
  ask(productId, std::nullopt, std::move(done));
}

void LocalPurchases::purchaseAsShown(std::string_view productId, double shownAmount, ResultCallback done) {
  std::optional<double> shown;
  // NaN, an infinity or a negative amount is dropped, and the purchase goes on without a shown
  // amount.
  if (std::isfinite(shownAmount) && shownAmount >= 0) shown = shownAmount;
  else Log::warning(cat("LocalPurchases: the shown amount of ", productId, " is none; bought without it"));
  ask(productId, shown, std::move(done));
}

// Refusals call done before this function returns; an accepted purchase is answered later through
// answered(). The product must exist, no other question may be open, and a lasting product must be
// neither owned nor awaiting payment.
void LocalPurchases::ask(std::string_view productId, std::optional<double> shown, ResultCallback done) {
  std::string id(productId);
  auto refuse = [&](const std::string& why) {
    Log::warning(cat("LocalPurchases: purchase of ", id, " failed: ", why));
    if (done) done(id, PurchaseResult::Failed);
  };
  const PurchaseProduct* p = product(id);
  if (!p) return refuse(_products.empty() ? "there is no product list" : "no such product");
  if (_open) return refuse(cat("the purchase of ", _open->productId, " is being answered"));
  if (!p->consumable && owns(id)) return refuse("already owned (restorePurchases hands it over again)");
  if (!p->consumable)
    for (const auto& t : _ledger)
      if (t.productId == id && t.state == State::Pending) return refuse("its earlier payment is still pending");

  if (const TestAnswers* test = testAnswers()) {
    auto it = test->perProduct.find(id);
    // An answer for this product takes precedence over the general one. With neither, the sheet is
    // asked although test mode is on.
    std::optional<PurchaseResult> r = it != test->perProduct.end() ? std::optional(it->second) : test->all;
    if (r) {
      // The new number identifies this question. The closure below captures the same value, which
      // lets answered() recognise an answer that comes too late.
      _open = Open{++_asks, id, shown, std::move(done)};
      // Queued for update(), so the caller has returned from purchase() before the result arrives.
      _answers.push_back([this, ask = _asks, result = *r] { answered(ask, result, "test mode"); });
      return;
    }
  }
  PurchasePresenter* presenter = PurchasePresenter::installed();
  if (!presenter) return refuse("no purchase sheet is there to ask the player");
  // Opened before present() is called, so a presenter that answers at once finds its question.
  _open = Open{++_asks, id, shown, std::move(done)};
  presenter->present(*p, [this, alive = _alive, ask = _asks](bool buy) {
    if (*alive) answered(ask, buy ? PurchaseResult::Success : PurchaseResult::Cancelled, "sheet");
  });
}

void LocalPurchases::update() {
  // An answer may start another purchase; that one answers on the next update.
  auto answers = std::move(_answers);
  _answers.clear();
  for (auto& a : answers) a();
}

// Closes the open question, records the outcome and reports it. A result becomes Failed if its
// payment could not be written to the ledger, so the caller is not told of a success that left no
// record.
void LocalPurchases::answered(uint64_t ask, PurchaseResult result, const std::string& how) {
  if (!_open || _open->ask != ask) return;  // a second answer to an earlier question
  Open open = std::move(*_open);
  // The question is closed before any callback runs, so the delivery handler or done may start
  // another purchase.
  _open.reset();
  std::string transaction;
  if (result == PurchaseResult::Success) {
    transaction = Guid::newGuid();
    CompletedPurchase paid{open.productId, transaction, false, open.shown};
    if (!reportCompleted(paid)) {
      result = PurchaseResult::Failed;
      transaction.clear();
    } else if (const TestAnswers* test = testAnswers(); test && test->repeatTransaction) {
      // Sends the same transaction id a second time to exercise the duplicate path: if the first
      // report was delivered, reportCompleted() ignores this one.
      reportCompleted(paid);
    }
  } else if (result == PurchaseResult::Pending) {
    transaction = Guid::newGuid();
    _ledger.push_back({transaction, open.productId, State::Pending, false, IsoTime::format(Time::now()), open.shown});
    if (!writeLedger()) {
      // Nothing was added since the push above, so the last entry is the one that failed to reach
      // the disk.
      _ledger.pop_back();
      result = PurchaseResult::Failed;
      transaction.clear();
    }
  }
  Log::info(cat("LocalPurchases: purchase of ", open.productId, ": ", resultName(result), " (", how, ")",
                transaction.empty() ? std::string() : cat(", transaction ", transaction)));
  // Called last, when the ledger and _open are settled, because done may call back into this
  // object.
  if (open.done) open.done(open.productId, result);
}

// True means that the payment is on record, not that the goods were delivered: there may be no
// handler, or it may have refused. A transaction reported again is matched by its id, so it never
// gets a second entry.
bool LocalPurchases::reportCompleted(const CompletedPurchase& purchase) {
  if (purchase.transactionId.empty() || !product(purchase.productId)) {
    Log::error(cat("LocalPurchases: a completed purchase of \"", purchase.productId, "\" with transaction \"",
                   purchase.transactionId, "\" names no known product or transaction; ignored"));
    return false;
  }
  if (Transaction* known = find(purchase.transactionId)) {
    if (known->state == State::Completed && known->delivered) {
      Log::info(cat("LocalPurchases: transaction ", purchase.transactionId, " was reported again; delivered before, ignored"));
      return true;
    }
    if (known->state != State::Completed) {
      // A pending or failed transaction that is now reported as paid becomes completed and goes on
      // to delivery under its old entry.
      known->state = State::Completed;
      writeLedger();
    }
  } else {
    // The payment reaches the disk before any goods are handed out. If the program stops in
    // between, the next start finds a completed, undelivered entry and offers it again.
    _ledger.push_back({purchase.transactionId, purchase.productId, State::Completed, false, IsoTime::format(Time::now()),
                       purchase.shownAmount});
    if (!writeLedger()) {
      _ledger.pop_back();
      Log::error(cat("LocalPurchases: the purchase of ", purchase.productId,
                     " could not be recorded, so it is not taken; nothing was paid"));
      return false;
    }
  }
  if (!_handler)
    Log::info(cat("LocalPurchases: transaction ", purchase.transactionId, " (", purchase.productId,
                  ") waits for a delivery handler"));
  else
    deliver(*find(purchase.transactionId), false);
  return true;
}

// Hands one transaction to the handler and makes the result durable. With restored set, the goods
// are given again and neither the mark nor the ledger is changed. True means the goods are with
// the player, now or from an earlier delivery.
bool LocalPurchases::deliver(Transaction& transaction, bool restored) {
  // Copies, because the handler may add to _ledger and leave the reference dangling; transaction
  // is not used after the handler has run.
  const std::string id = transaction.id, productId = transaction.productId;
  const std::optional<double> shown = transaction.shown;
  const std::string mark = deliveredKey(id);
  // True after a stop between saving the preferences and writing the ledger: the mark is 1 while
  // the ledger still says undelivered. Running the handler here would pay the goods twice.
  if (!restored && Prefs::getInt(mark) == 1) {
    // The goods were saved with their mark; only the ledger's word was lost.
    transaction.delivered = true;
    writeLedger();
    Log::info(cat("LocalPurchases: transaction ", id, " (", productId, ") was delivered before; marked in the ledger"));
    return true;
  }
  if (!_handler) return false;
  // A handler that reports or restores purchases would otherwise start a second delivery inside
  // this one and mix the two in one save.
  if (_delivering) {
    Log::warning(cat("LocalPurchases: transaction ", id, " arrived during another delivery; it waits for the next start"));
    return false;
  }
  _delivering = true;
  // A copy: the handler may replace or uninstall itself while it runs.
  DeliveryHandler handler = _handler;
  // The goods and the mark that they were handed out land in one transaction, on disk before
  // the ledger says delivered, also while the store holds its saves (a scene starting).
  Prefs::SaveGroup group;
  const bool ok = handler(CompletedPurchase{productId, id, restored, shown});
  if (ok && !restored) Prefs::setInt(mark, 1);
  // Owned for good: its ownership goes with its goods, in the same transaction.
  if (const PurchaseProduct* p = product(productId); ok && p && !p->consumable) Prefs::setString(ownedKey(productId), id);
  // Runs after the handler accepted and before saveNow(), so what it writes to the preferences is
  // saved along with the mark.
  if (ok && _goodsWriter) _goodsWriter();
  const bool saved = Prefs::saveNow();
  group.close();
  _delivering = false;

  Transaction* t = find(id);  // the handler may have started more
  if (!ok) {
    Log::warning(cat("LocalPurchases: the delivery handler did not take transaction ", id, " (", productId,
                     "); it is offered again when a handler is installed"));
    return false;
  }
  // The ledger already has this transaction as it should be, so a restore leaves it alone.
  if (restored) {
    Log::info(cat("LocalPurchases: restored ", productId, " (transaction ", id, ")"));
    return true;
  }
  t->delivered = true;  // not again in this session, whatever the disk says
  if (!saved) {
    // The goods are the player's for this session; the log must not call them stored.
    Log::error(cat("LocalPurchases: ", productId, " was handed out but its delivery of transaction ", id,
                   " could not be saved; the ledger keeps it undelivered and the next start delivers it unless a "
                   "later save took the goods and the mark"));
    return true;
  }
  // Written only once the goods are saved. If this write fails, the mark in the preferences still
  // stops a second delivery at the next start.
  writeLedger();
  Log::info(cat("LocalPurchases: delivered ", productId, " (transaction ", id, ")"));
  return true;
}

void LocalPurchases::deliverWaiting() {
  // Ids are gathered first because a delivery can change _ledger during the loop. Each one is
  // looked up again and skipped if it was delivered in the meantime.
  std::vector<std::string> waiting;
  for (const auto& t : _ledger)
    if (t.state == State::Completed && !t.delivered) waiting.push_back(t.id);
  for (const auto& id : waiting) {
    if (!_handler) return;  // the handler uninstalled itself
    if (Transaction* t = find(id); t && !t->delivered) deliver(*t, false);
  }
}

// An empty handler uninstalls the current one. A real one receives the waiting transactions before
// this call returns, so it must be ready for use by then.
void LocalPurchases::setDeliveryHandler(DeliveryHandler handler) {
  _handler = std::move(handler);
  if (_handler) deliverWaiting();
}

void LocalPurchases::restorePurchases() {
  if (!_handler) {
    Log::warning("LocalPurchases: restore asked for without a delivery handler; nothing restored");
    return;
  }
  std::vector<std::string> restore;
  std::set<std::string, std::less<>> seen;
  for (const auto& t : _ledger) {
    const PurchaseProduct* p = product(t.productId);
    // One transaction is taken for each lasting product, the first completed one in the ledger.
    // The insert stands last in the condition so that a failed or pending entry does not use up
    // the product's turn.
    if (p && !p->consumable && t.state == State::Completed && seen.insert(t.productId).second) restore.push_back(t.id);
  }
  Log::info(cat("LocalPurchases: restoring ", restore.size(), " owned product", restore.size() == 1 ? "" : "s"));
  // A transaction that was never handed out goes through as a first delivery and gets its mark;
  // one delivered before, by the ledger or by its mark, is passed on as restored.
  for (const auto& id : restore)
    if (Transaction* t = find(id)) deliver(*t, t->delivered || Prefs::getInt(deliveredKey(id)) == 1);
}

// A completed payment counts as ownership even before its goods are delivered, which stops a
// second sale in the meantime. Consumables and unknown products are never owned.
bool LocalPurchases::owns(std::string_view productId) const {
  const PurchaseProduct* p = product(productId);
  if (!p || p->consumable) return false;
  for (const auto& t : _ledger)
    if (t.productId == productId && t.state == State::Completed) return true;
  return false;
}

}  // namespace engine
