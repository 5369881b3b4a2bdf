/*
 * Turns a JSON document of news into message boxes, shows them one at a time and acts on the
 * player's answer. Each usable item becomes a NewsView, cloned from newsViewTemplate and limited
 * to the members and rewards this code lets through. Seen and reward flags live in Prefs under the
 * item's id, so they outlast a reload of the list. awake hooks the template's answers to
 * userPressedNewsViewButton, which works on currentNewsView, the view shown last. updateInfo
 * brings button, mark and counter in line after a load or an answer.
 */
#include "progression/news/ServerNewsManager.h"

#include <algorithm>
#include <cmath>

#include "contracts/PlayStatistics.h"
#include "economy/Commodity.h"
#include "economy/CommodityValue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Text.h"
#include "framework/core/BundleVersion.h"
#include "framework/core/Version.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/PrefsBundleStatic.h"
#include "progression/news/AppStoreLink.h"
#include "services/DeepLinkManager.h"

using namespace engine;

TW_REGISTER_AS(ServerNewsManager::RewardLimit, "ServerNewsManager.RewardLimit") {
  r.field("commodity", &ServerNewsManager::RewardLimit::commodity);
  r.field("maxAmount", &ServerNewsManager::RewardLimit::maxAmount);
}

TW_REGISTER_AS(ServerNewsManager::NewsView, "ServerNewsManager.NewsView") {
  r.field("id", &ServerNewsManager::NewsView::id);
  r.field("url", &ServerNewsManager::NewsView::url);
  r.field("deepLink", &ServerNewsManager::NewsView::deepLink);
  r.field("urgent", &ServerNewsManager::NewsView::urgent);
}

TW_REGISTER(ServerNewsManager) {
  r.field("newsViewTemplate", &ServerNewsManager::newsViewTemplate);
  r.field("buttonObject", &ServerNewsManager::buttonObject);
  r.field("notifyObject", &ServerNewsManager::notifyObject);
  r.field("newsAmountText", &ServerNewsManager::newsAmountText);
  r.field("webLink", &ServerNewsManager::webLink);
  r.field("messageBoxTypeForRewards", &ServerNewsManager::messageBoxTypeForRewards);
  r.field("messageBoxTypeForInfo", &ServerNewsManager::messageBoxTypeForInfo);
  r.field("deepLinkCallback", &ServerNewsManager::deepLinkCallback);
  r.field("loadNewsContentOnParse", &ServerNewsManager::loadNewsContentOnParse);
  r.field("showAlways", &ServerNewsManager::showAlways);
  r.field("debug", &ServerNewsManager::debug);
  r.field("allowedRewards", &ServerNewsManager::allowedRewards);
  // The name loadNewsFromPrefs is bound to the version that takes an object's name; the one that
  // takes a bundle pointer is for code only.
  r.method("loadNewsFromPrefs", &ServerNewsManager::loadNewsFromBundleNamed);
  r.method("updateInfo", &ServerNewsManager::updateInfo);
  r.method("showNextUnreadNews", &ServerNewsManager::showNextUnreadNews);
  r.method("showNextUnreadOrShowUnrewardedAgain", &ServerNewsManager::showNextUnreadOrShowUnrewardedAgain);
  r.method("resetAllNews", &ServerNewsManager::resetAllNews);
  r.method("markAllWithoutRewardUnread", &ServerNewsManager::markAllWithoutRewardUnread);
}

TW_REGISTER(ServerNewsAutoViewer) {
  r.field("newsManager", &ServerNewsAutoViewer::newsManager);
  r.field("showLimit", &ServerNewsAutoViewer::showLimit);
  r.field("showOnEnable", &ServerNewsAutoViewer::showOnEnable);
  r.field("onlyUrgent", &ServerNewsAutoViewer::onlyUrgent);
}

TW_REGISTER(ServerNewsInfoUpdater) { r.field("newsManager", &ServerNewsInfoUpdater::newsManager); }

namespace {

// These limits count bytes, not characters. The id has one because it becomes part of the
// preference keys; a longer id rejects the item, while longer texts are only cut.
constexpr size_t maxIdLength = 64;
constexpr size_t maxTitleLength = 80;
constexpr size_t maxTextLength = 600;

// Only 1 counts as set, so the marks are taken back by storing 0.
bool flag(const std::string& key) { return Prefs::getInt(key) == 1; }

// A missing member and one of another kind both read as an empty text; callers that must tell them
// apart look at the node themselves.
std::string text(const JSONNode& item, std::string_view key) {
  JSONNode v = item.get(key);
  return v && v.isString() ? v.stringValue() : std::string();
}

// Remote text cut to what the box holds; cut at a character's start.
std::string capped(std::string s, size_t most) {
  if (s.size() <= most) return s;
  // UTF-8 continuation bytes have the top bits 10. If a two-byte character fills bytes 79 and 80
  // and most is 80, s[80] is such a byte, so end steps back to 79 and the whole character is
  // dropped instead of half of it.
  size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  s.resize(end);
  return s;
}

// The message members an item may set: texts, mood, and a button row of one or two buttons.
JSONNode allowedMessageMembers(const JSONNode& item, const std::string& id) {
  // Starts empty and takes over named members only, so anything else in the item, its rewards
  // included, never reaches the transfer onto the message.
  JSONNode out = JSONNode::object();
  for (auto [key, most] : {std::pair{"title", maxTitleLength}, {"content", maxTextLength}, {"smallContent", maxTextLength}}) {
    JSONNode v = item.get(key);
    if (!v) continue;
    if (!v.isString()) {
      Log::warning(cat("NewsManager: ", id, ": \"", key, "\" is not a text; left out"));
      continue;
    }
    if (v.stringValue().size() > most) Log::warning(cat("NewsManager: ", id, ": \"", key, "\" cut to ", most, " bytes"));
    out.set(key, capped(v.stringValue(), most));
  }
  if (JSONNode mood = item.get("mood")) {
    if (mood.isInteger() && mood.intValue() >= 0 && mood.intValue() <= int(MessageBox::Mood::SUPERPOSITIVE))
      out.set("mood", mood);
    else if (mood.isString())
      out.set("mood", mood);  // a name; unknown names are refused by the transfer
    else
      Log::warning(cat("NewsManager: ", id, ": \"mood\" out of range; left out"));
  }
  if (JSONNode type = item.get("type")) {
    using T = MessageBox::Type;
    // Accepted as number or as name, and both forms must allow the same three types; a change here
    // needs the name test below changed too.
    auto allowed = [](int64_t v) { return v == int(T::OK) || v == int(T::OK_CANCEL) || v == int(T::YES_NO); };
    bool ok = type.isInteger() ? allowed(type.intValue())
                               : type.isString() && (type.stringValue() == "OK" || type.stringValue() == "OK_CANCEL" ||
                                                     type.stringValue() == "YES_NO");
    if (ok)
      out.set("type", type);
    else
      Log::warning(cat("NewsManager: ", id, ": only the types OK, OK_CANCEL and YES_NO; left out"));
  }
  return out;
}

// An item's reward {"target": {"name": <commodity object>}, "amount"}: an allowed commodity and
// a finite amount above 0, capped at the allowed maximum; none otherwise.
std::shared_ptr<CommodityValue> allowedReward(const JSONNode& value, const std::vector<ServerNewsManager::RewardLimit>& limits,
                                              const std::string& id, std::string_view key) {
  if (!value) return nullptr;
  JSONNode target = value.isObject() ? value.get("target") : JSONNode();
  std::string name = target && target.isObject() ? text(target, "name") : std::string();
  JSONNode amountNode = value.isObject() ? value.get("amount") : JSONNode();
  // Not-a-number stands for a missing or non-numeric amount, so the one finite test below refuses
  // those together with infinite values.
  double amount = amountNode && amountNode.isNumber() ? amountNode.floatValue() : std::nan("");
  if (!std::isfinite(amount) || amount <= 0) {
    Log::warning(cat("NewsManager: ", id, ": \"", key, "\" needs an amount above 0; no reward"));
    return nullptr;
  }
  // The first limit whose commodity object bears the name decides. With a maximum of 100, an
  // amount of 500 pays 100 and an amount of 40 pays 40.
  for (const ServerNewsManager::RewardLimit& limit : limits) {
    Commodity* commodity = limit.commodity.get();
    if (!commodity || commodity->gameObject()->name() != name) continue;
    // Written as a negation so that a maximum that is not a number ends the search too, as 0 and
    // negative ones do; the item then gets no reward.
    if (!(limit.maxAmount > 0)) break;
    if (amount > limit.maxAmount) {
      Log::warning(cat("NewsManager: ", id, ": \"", key, "\" of ", amount, " capped at ", limit.maxAmount));
      amount = limit.maxAmount;
    }
    return std::make_shared<CommodityValue>(commodity, float(amount));
  }
  Log::warning(cat("NewsManager: ", id, ": news may not pay \"", capped(name, 64), "\"; no reward"));
  return nullptr;
}

// A play-time filter: the number, or none (logged) when it is not a finite number.
std::optional<double> limitOf(const JSONNode& item, std::string_view key, const std::string& id) {
  JSONNode v = item.get(key);
  // An absent filter is normal and gives no log line; a malformed one is logged and then treated
  // as absent, so it does not hold the item back.
  if (!v) return std::nullopt;
  if (!v.isNumber() || !std::isfinite(v.floatValue())) {
    Log::warning(cat("NewsManager: ", id, ": \"", key, "\" is not a number; ignored"));
    return std::nullopt;
  }
  return v.floatValue();
}

}  // namespace

// ---- NewsView

bool ServerNewsManager::NewsView::parseFrom(const JSONNode& item, const MessageBoxView& templateView,
                                            const std::string* overrideLink, const std::vector<RewardLimit>& allowedRewards) {
  // A false result means the item is not used. Members may be partly filled by then, so the caller
  // must drop the view, as loadNewsFromDocument does.
  if (!item || !item.isObject()) return false;
  id = text(item, "id");
  // Without an id its flags would be shared with every other item without one.
  if (id.empty() || id.size() > maxIdLength) return false;

  // An override, even an empty one, replaces the item's own link. The prefix then decides the
  // kind: one link sets either url or deepLink, and one with neither prefix sets none.
  std::string link = overrideLink ? *overrideLink : text(item, "link");
  std::string_view linkView = link;
  if (linkView.starts_with(linkPrefix)) {
    std::string_view address = linkView.substr(std::string_view(linkPrefix).size());
    if (WebLink::isWebAddress(address))
      url = address;
    else
      Log::warning(cat("NewsManager: ", id, ": the link is no http or https address; left out"));
  } else if (linkView.starts_with(deepLinkPrefix)) {
    // The rest of the link is put behind the app's own scheme so that DeepLinkManager can parse it
    // like any deep link address; an empty id from there means refused.
    std::string target = cat("tumblewisp://", linkView.substr(std::string_view(deepLinkPrefix).size()));
    deepLink = DeepLinkManager::idFromAddress(target);
    if (deepLink.empty()) Log::warning(cat("NewsManager: ", id, ": the deep link is no plain id; left out"));
  }

  if (JSONNode u = item.get("urgent"); u && u.isBool()) urgent = u.boolValue();

  if (JSONNode store = item.get("appStoreLink"); store && store.isObject()) {
    appStoreLink = std::make_shared<AppStoreLink>();
    JSONTransfer::JSONToObject(store, appStoreLink.get());
    // Runs after the transfer, since that fills in the addresses as they came. A cleared picture
    // address counts as loaded, so areSpritesLoaded does not wait for a picture that will not be
    // fetched.
    for (std::string* address : {&appStoreLink->downloadUrl, &appStoreLink->iconUrl, &appStoreLink->screenshotUrl}) {
      if (!address->empty() && !WebLink::isWebAddress(*address)) {
        Log::warning(cat("NewsManager: ", id, ": a store link address is no http or https address; left out"));
        address->clear();
      }
    }
  }

  // Needs an exact match, not a minimum version. A targetVersion that is present but no text is
  // compared as an empty one.
  if (item.has("targetVersion") && text(item, "targetVersion") != BundleVersion::version) return false;
  // Both limits are lower bounds: with a limit of 100 the item is left out at a total of 50 and
  // used from 100 on. Without recorded statistics the total is 0, so any limit above 0 leaves the
  // item out.
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  if (auto limit = limitOf(item, "useTimeLimit", id)) {
    if ((stats ? stats->_totalUseTime() : 0.0) < *limit) return false;
  }
  if (auto limit = limitOf(item, "playTimeLimit", id)) {
    if ((stats ? stats->_totalGameplayTime() : 0.0) < *limit) return false;
  }

  // Each view gets its own copy, so texts, picture and box type of one item do not leak into the
  // template or the next item.
  message = templateView.clone();
  JSONTransfer::JSONToObject(allowedMessageMembers(item, id), message.get());
  // Set after the transfer and also when null, so a reward the template carries does not stay on
  // an item that has none.
  message->commodityValue = allowedReward(item.get("commodityValue"), allowedRewards, id, "commodityValue");
  message->commodityValue2 = allowedReward(item.get("commodityValue2"), allowedRewards, id, "commodityValue2");
  message->closeXButtonVisible = urgent;
  return true;
}

// The flag hangs on the id alone: items with the same id share it, and a new item under an old id
// starts as seen.
bool ServerNewsManager::NewsView::hasBeenSeen() const { return flag(SEEN_KEY_PREFIX + id); }

void ServerNewsManager::NewsView::markAsSeen() {
  Prefs::setInt(SEEN_KEY_PREFIX + id, 1);
  Prefs::save();
}

void ServerNewsManager::NewsView::removeMarkAsSeen() { Prefs::setInt(SEEN_KEY_PREFIX + id, 0); }

bool ServerNewsManager::NewsView::hasReward() const {
  // A value with amount 0 is no reward, the same test giveReward uses before paying.
  auto pays = [](const std::shared_ptr<Value>& v) { return v && v->getAmount() > 0; };
  return message && (pays(message->commodityValue) || pays(message->commodityValue2));
}

bool ServerNewsManager::NewsView::hasRewardBeenGiven() const { return flag(REWARD_GIVEN_KEY_PREFIX + id); }

void ServerNewsManager::NewsView::markRewardAsGiven() { Prefs::setInt(REWARD_GIVEN_KEY_PREFIX + id, 1); }

void ServerNewsManager::NewsView::removeRewardGiven() { Prefs::setInt(REWARD_GIVEN_KEY_PREFIX + id, 0); }

// An item without any reward gets the flag as well, so the flag alone does not prove that
// something was paid; ask hasReward too.
void ServerNewsManager::NewsView::giveReward() {
  // The flag is stored before paying: a crash in between loses the reward, never pays it twice.
  markRewardAsGiven();
  Prefs::saveNow();
  if (!message) return;
  for (const std::shared_ptr<Value>& value : {message->commodityValue, message->commodityValue2})
    if (value && value->getAmount() > 0) value->addToTarget(true, true);
}

void ServerNewsManager::NewsView::show() {
  if (!message) return;
  // The picture is used only if the loads are complete by now; otherwise the message opens at once
  // without it rather than waiting.
  if (appStoreLink && appStoreLink->areSpritesLoaded()) {
    if (auto sprite = appStoreLink->getAnyLoadedSprite()) message->setImage(sprite);
  }
  message->open();
  // Marked on opening, not on the answer, so leaving the app with the box open does not bring the
  // item back as unread. An unpaid reward can still return through markAllWithoutRewardUnread.
  markAsSeen();
}

bool ServerNewsManager::NewsView::doesContentNeedLoading() const {
  return appStoreLink && !appStoreLink->areSpritesLoaded();
}

void ServerNewsManager::NewsView::loadContent(Behaviour& owner) {
  // The running check keeps a repeated call from starting the same downloads again.
  if (appStoreLink && !appStoreLink->areSpritesLoaded() && !appStoreLink->areSpritesLoading())
    appStoreLink->loadSprites(owner);
}

// ---- ServerNewsManager

bool ServerNewsManager::showingAlways() const { return showAlways && Version::debugToolsAllowed(); }

void ServerNewsManager::awake() {
  if (showAlways && !Version::debugToolsAllowed())
    Log::warning("NewsManager: showAlways is a debug tool; ignored in this build");
  // Every answer comes back here, whoever set the template's result event.
  Ref<ServerNewsManager> self(this);
  // Done in awake so that the callback is on the template before news are parsed and clones taken.
  // It holds a Ref instead of this, and an answer that comes when the manager is gone is dropped.
  newsViewTemplate.setCallback([self](MessageBox::Result result) {
    if (ServerNewsManager* m = self.get()) m->userPressedNewsViewButton(result);
  });
}

void ServerNewsManager::start() { updateInfo(); }

void ServerNewsManager::loadNewsFromPrefs(PrefsBundleStatic* bundle) {
  if (!gameObject()->activeInHierarchy() || !bundle) return;
  loadNewsFromDocument(bundle->json);
}

void ServerNewsManager::loadNewsFromBundleNamed(const std::string& objectName) {
  // The cast gives null both for an unknown name and for a component of another kind;
  // loadNewsFromPrefs then returns without touching the list.
  auto* bundle = dynamic_cast<PrefsBundleStatic*>(JSONComponent::get(objectName));
  if (!bundle) Log::warning(cat("NewsManager: no preference bundle named ", objectName));
  loadNewsFromPrefs(bundle);
}

void ServerNewsManager::loadNewsFromDocument(const JSONNode& document) {
  if (!gameObject()->activeInHierarchy()) return;
  // The old list goes before the document is looked at, so a document without news empties it and
  // still counts as loaded. A message open at this moment keeps its view through currentNewsView
  // and can be answered.
  newsViews.clear();
  _listLoaded = true;
  JSONNode news = document && document.isObject() ? document.get("news") : JSONNode();
  if (!news) {
    if (debug) Log::info("NewsManager: no news on prefs");
    updateInfo();
    return;
  }
  if (!news.isArray()) return;
  for (const JSONNode& element : news.elements()) {
    auto view = std::make_shared<NewsView>();
    if (view->parseFrom(element, newsViewTemplate, nullptr, allowedRewards)) {
      newsViews.push_back(view);
      // The downloads run as routines of this manager while parsing goes on; the view does not
      // wait for them.
      if (loadNewsContentOnParse && view->doesContentNeedLoading()) view->loadContent(*this);
      if (debug) Log::info(cat("NewsManager: parsed ", element.toJSON()));
    } else if (debug) {
      Log::info(cat("NewsManager: not used ", capped(element.toJSON(), 200)));
    }
  }
  updateInfo();
}

void ServerNewsManager::updateInfo() {
  // The button stays hidden until a document was read, even with showAlways, which makes
  // hasAnyNews true for an empty list.
  if (GameObject* button = buttonObject.get()) button->setActive(_listLoaded && hasAnyNews());
  if (GameObject* mark = notifyObject.get()) mark->setActive(hasUnreadNews());
  if (engine::Text* label = newsAmountText.get()) {
    // Not a plain query: while showingAlways holds, asking for the number also resets the stored
    // flags.
    int count = getUnreadNewsAmount();
    label->gameObject()->setActive(count != 0);
    if (count != 0) label->setText(std::to_string(count));
  }
}

bool ServerNewsManager::hasAnyNews() const { return showingAlways() || !newsViews.empty(); }

bool ServerNewsManager::hasUnreadNews() const {
  if (showingAlways()) return true;
  return std::any_of(newsViews.begin(), newsViews.end(),
                     [](const auto& v) { return !v->hasBeenSeen() && v->canBeViewed(); });
}

bool ServerNewsManager::hasUnreadUrgentNews() const {
  if (showingAlways()) return true;
  return std::any_of(newsViews.begin(), newsViews.end(),
                     [](const auto& v) { return !v->hasBeenSeen() && v->canBeViewed() && v->urgent; });
}

int ServerNewsManager::getUnreadNewsAmount() {
  if (!_listLoaded) return 0;
  // Clears the marks first so that seen items count again. It takes back the reward flags as well,
  // so in this debug mode rewards can be paid repeatedly.
  if (showingAlways()) resetAllNews();
  return int(std::count_if(newsViews.begin(), newsViews.end(),
                           [](const auto& v) { return !v->hasBeenSeen() && v->canBeViewed(); }));
}

int ServerNewsManager::getUnreadUrgentNewsAmount() {
  if (!_listLoaded) return 0;
  if (showingAlways()) resetAllNews();
  return int(std::count_if(newsViews.begin(), newsViews.end(),
                           [](const auto& v) { return !v->hasBeenSeen() && v->canBeViewed() && v->urgent; }));
}

void ServerNewsManager::showNextUnreadNews(bool urgentOnly) { showNextUnread(urgentOnly); }

// Takes the first match in document order and opens only that one. The result says whether a
// message was opened; showNextUnreadNews discards it for scene use.
bool ServerNewsManager::showNextUnread(bool urgentOnly) {
  for (const std::shared_ptr<NewsView>& view : newsViews) {
    if (view->hasBeenSeen() || (urgentOnly && !view->urgent) || !view->message) continue;
    // Set before show, since the answer handler knows only currentNewsView and must find this view
    // as soon as the box can be answered.
    currentNewsView = view;
    // A type still equal to the template's is taken as not chosen by the item and replaced: a
    // non-urgent item with a reward gets the rewards type, an urgent one the info type even if it
    // pays. A type that differs from the template's is kept.
    if (view->message->boxType == newsViewTemplate.boxType)
      view->message->boxType = view->hasReward() && !view->urgent ? messageBoxTypeForRewards : messageBoxTypeForInfo;
    view->show();
    return true;
  }
  return false;
}

void ServerNewsManager::showNextUnreadOrShowUnrewardedAgain() {
  if (showingAlways()) resetAllNews();
  // Old items return only when nothing unread is left. If all of them have paid their reward, none
  // is marked and nothing opens.
  if (!hasUnreadNews()) markAllWithoutRewardUnread();
  showNextUnreadNews(false);
}

void ServerNewsManager::resetAllNews() {
  for (const auto& view : newsViews) {
    // Both flags must go: with only the seen mark removed, the item would show again but its
    // reward would not be paid.
    view->removeMarkAsSeen();
    view->removeRewardGiven();
  }
}

void ServerNewsManager::markAllWithoutRewardUnread() {
  // Only items whose reward was paid stay seen. The hasReward test is needed because giveReward
  // flags items without a reward too, and those should return.
  for (const auto& view : newsViews)
    if (!view->hasReward() || !view->hasRewardBeenGiven()) view->removeMarkAsSeen();
}

void ServerNewsManager::userPressedNewsViewButton(MessageBox::Result result) {
  // A copy of the pointer keeps the view alive through the steps below, even if the deep link
  // callback loads a new list or shows another item.
  if (std::shared_ptr<NewsView> view = currentNewsView) {
    // Any other answer follows no link and pays nothing; it leaves the reward flag unset, so the
    // item can be offered again later.
    if (result == MessageBox::Result::OK) {
      if (!view->url.empty()) {
        webLink.URL = view->url;
        webLink.open();
      }
      if (!view->deepLink.empty()) deepLinkCallback.invoke(view->deepLink);
      if (view->appStoreLink) view->appStoreLink->openDownloadUrl();
      // The flag is checked here because giveReward itself pays without asking; an item shown a
      // second time would otherwise pay twice.
      if (!view->hasRewardBeenGiven()) view->giveReward();
    }
    view->markAsSeen();
  }
  // Runs for every answer, also without a current view, so mark and counter match the flags just
  // changed.
  updateInfo();
}

// ---- viewers

void ServerNewsAutoViewer::onEnable() {
  ServerNewsManager* manager = newsManager.get();
  if (!showOnEnable || !manager) return;
  // With onlyUrgent both tests must hold, so ordinary unread items do not open anything then.
  if (!manager->hasUnreadNews() || (onlyUrgent && !manager->hasUnreadUrgentNews())) return;
  // Asked last, after it is known that there is unread news, so an enable with nothing to show
  // does not reach the limit.
  if (showLimit.isLimited(true)) return;
  manager->showNextUnreadNews(onlyUrgent);
}

void ServerNewsInfoUpdater::onEnable() {
  // start refreshes the display once only; this does it each time the object is enabled.
  if (ServerNewsManager* manager = newsManager.get()) manager->updateInfo();
}
