/*
 * Draws the ad, banner, offer wall and test pages on panels bound in the scene and reports back
 * through the callback that came with a request. An open ad lives in _ad, an open wall's callback
 * in _wallAnswer; each is moved out and cleared before the callback runs, so it is answered once
 * and the callback may open the next page. awake hides the panels and installs the presenter,
 * update runs the countdown, and onDestroy uninstalls and answers what is still open. The banner
 * has no callback; its state is the list of elements it raised.
 */
#include "ui/AdPages.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "framework/core/SpriteTools.h"

using namespace engine;

TW_REGISTER(AdPages) {
  r.field("adPanel", &AdPages::adPanel);
  r.field("adTitle", &AdPages::adTitle);
  r.field("adCaption", &AdPages::adCaption);
  r.field("adImage", &AdPages::adImage);
  r.field("adCountdown", &AdPages::adCountdown);
  r.field("adCloseLabel", &AdPages::adCloseLabel);
  r.field("adNote", &AdPages::adNote);
  r.field("bannerPanel", &AdPages::bannerPanel);
  r.field("bannerTitle", &AdPages::bannerTitle);
  r.field("bannerCaption", &AdPages::bannerCaption);
  r.field("bannerImage", &AdPages::bannerImage);
  r.field("bannerRoom", &AdPages::bannerRoom);
  r.field("bannerAlsoRaises", &AdPages::bannerAlsoRaises);
  r.field("wallPanel", &AdPages::wallPanel);
  r.field("wallRows", &AdPages::wallRows);
  r.field("wallRowPrototype", &AdPages::wallRowPrototype);
  r.field("wallEmpty", &AdPages::wallEmpty);
  r.field("suitePanel", &AdPages::suitePanel);
  r.field("suiteText", &AdPages::suiteText);
  r.method("closeAd", &AdPages::closeAd);
  r.method("closeWall", &AdPages::closeWall);
  r.method("closeSuite", &AdPages::closeSuite);
}

namespace {

// A reference that resolves to nothing is skipped, so a scene may leave panels unbound.
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

void setText(const Ref<Text>& t, std::string text) {
  if (Text* x = t.get()) x->setText(std::move(text));
}

// A null sprite hides the image's object instead of leaving an empty picture; a later page with a
// picture shows it again.
void setImage(const Ref<Image>& image, const std::string& sprite) {
  Image* i = image.get();
  if (!i) return;
  i->sprite = sprite.empty() ? nullptr : SpriteTools::getSpriteFromResources(sprite);
  if (GameObject* g = i->gameObject()) g->setActive(i->sprite != nullptr);
}

// Null when the path leads nowhere or the object there has no Text, so a row prototype may lack
// some of its labels.
Text* childText(GameObject* row, std::string_view path) {
  Transform* t = row->transform()->find(path);
  return t ? t->gameObject()->getComponent<Text>() : nullptr;
}

}  // namespace

void AdPages::hideAll() {
  show(adPanel, false);
  show(bannerPanel, false);
  show(wallPanel, false);
  show(suitePanel, false);
  show(wallRowPrototype, false);
}

void AdPages::awake() {
  hideAll();
  AdPresenter::install(this);
}

// The pages may be set after awake (made in code); they stay hidden until asked.
void AdPages::start() {
  if (!_ad) show(adPanel, false);
  if (!_wallAnswer) show(wallPanel, false);
  show(wallRowPrototype, false);
}

void AdPages::onDestroy() {
  AdPresenter::uninstall(this);
  // A page that goes away unanswered was not watched, and no offer was completed.
  if (_ad) {
    Answer answer = std::move(_ad->answer);
    _ad.reset();
    if (answer) answer(AdOutcome{});
  }
  if (_wallAnswer) {
    OfferAnswer answer = std::move(_wallAnswer);
    _wallAnswer = nullptr;
    answer(std::nullopt);
  }
}

void AdPages::presentAd(const AdPage& page, Answer answer) {
  if (_ad) {
    // One page at a time: the network shows no second one; should it, that one is not watched.
    Log::warning(cat("AdPages: ", page.adUnitId, " asked while ", _ad->page.adUnitId, " shows; it is closed unwatched"));
    if (answer) answer(AdOutcome{});
    return;
  }
  // Set before the texts are refreshed, since refreshAd reads _ad and returns at once when it is
  // empty.
  _ad = OpenAd{page, std::move(answer), page.seconds};
  setText(adTitle, page.title);
  setText(adCaption, page.caption);
  setImage(adImage, page.image);
  setText(adNote, page.personalised ? "Ad · chosen for you" : "Ad · not personalised");
  refreshAd();
  show(adPanel, true);
}

void AdPages::refreshAd() {
  if (!_ad) return;
  const bool rewarded = _ad->page.format == AdFormat::Rewarded;
  // Rounded up, so 0.2 seconds left still reads 1 and the text for a finished countdown appears
  // only when nothing is left. The max keeps an overshoot below zero from showing.
  const int seconds = int(std::ceil(std::max(0.0, _ad->left)));
  if (seconds > 0) setText(adCountdown, rewarded ? cat("Reward in ", seconds, " s") : cat("Ad ends in ", seconds, " s"));
  else setText(adCountdown, rewarded ? "Reward earned" : "");
  setText(adCloseLabel, rewarded && seconds > 0 ? "Skip, no reward" : "Close");
}

void AdPages::update() {
  // Once the time reaches zero or less the text is final and closeAd's test holds, so counting
  // stops.
  if (!_ad || _ad->left <= 0) return;
  _ad->left -= Time::unscaledDeltaTime();
  refreshAd();
}

// Empties _ad and hides the panel before answering, so a callback that presents another ad finds
// the slot free and its panel stays visible. Closing with 3 seconds left passes false as the
// outcome's first value; at zero or below it passes true.
void AdPages::closeAd() {
  if (!_ad) return;
  OpenAd ad = std::move(*_ad);
  _ad.reset();
  show(adPanel, false);
  if (ad.answer) ad.answer(AdOutcome{ad.left <= 0, false});
}

void AdPages::showBanner(const AdPage& page) {
  setText(bannerTitle, page.title);
  setText(bannerCaption, page.caption);
  setImage(bannerImage, page.image);
  show(bannerPanel, true);
  GameObject* banner = bannerPanel.get();
  auto* bannerRect = banner ? banner->getComponent<RectTransform>() : nullptr;
  RectTransform* room = bannerRoom.get();
  // While elements are still raised, a further call changes only the banner's content; going on
  // would raise them a second time.
  if (!room || !bannerRect || !_raised.empty()) return;
  // Only what is anchored to the bottom edge moves: the rest keeps its place.
  _raisedBy = bannerRect->sizeDelta().y;
  Transform* parent = room->gameObject()->transform();
  for (int i = 0; i < parent->childCount(); ++i) {
    auto* child = parent->getChild(i)->gameObject()->getComponent<RectTransform>();
    // The banner may itself be a child of this parent and must not be lifted by its own height.
    if (!child || child == bannerRect) continue;
    const bool listed = std::any_of(bannerAlsoRaises.begin(), bannerAlsoRaises.end(),
                                    [&](const Ref<GameObject>& o) { return o.get() == child->gameObject(); });
    // A top anchor of 0 means the element hangs wholly on the bottom edge. One stretched over the
    // full height has 1 here and stays put unless it is listed.
    if (child->anchorMax().y != 0 && !listed) continue;
    child->setAnchoredPosition(child->anchoredPosition() + Vector2(0, _raisedBy));
    _raised.emplace_back(child);
  }
}

// Subtracts the stored height, not the banner's current one: an element lifted from 20 to 120 by a
// height of 100 returns to 20 even if the banner was resized meanwhile. Emptying the list lets the
// next showBanner raise elements again.
void AdPages::hideBanner() {
  show(bannerPanel, false);
  for (Ref<RectTransform>& r : _raised)
    if (RectTransform* child = r.get()) child->setAnchoredPosition(child->anchoredPosition() - Vector2(0, _raisedBy));
  _raised.clear();
}

bool AdPages::isShowingBanner() const {
  GameObject* g = bannerPanel.get();
  return g && g->activeSelf();
}

// A wall that is still open has its callback answered with no offer before the new one is stored,
// so the earlier request does not go without a reply. The rows are then rebuilt from the
// prototype.
void AdPages::presentOfferWall(const std::vector<AdOffer>& offers, OfferAnswer answer) {
  if (_wallAnswer) {
    OfferAnswer earlier = std::move(_wallAnswer);
    _wallAnswer = nullptr;
    earlier(std::nullopt);
  }
  _wallAnswer = std::move(answer);
  _rowClicks.clear();
  GameObject* parent = wallRows.get();
  GameObject* proto = wallRowPrototype.get();
  if (parent) {
    Transform* t = parent->transform();
    // Runs backwards because destroyImmediate removes a child at once and shifts the indexes
    // behind it. The prototype is spared, as the new rows are copied from it.
    for (int i = t->childCount() - 1; i >= 0; --i)
      if (GameObject* child = t->getChild(i)->gameObject(); child != proto) Object::destroyImmediate(child);
  }
  if (parent && proto) {
    for (const AdOffer& offer : offers) {
      GameObject* row = instantiate(proto, parent);
      row->setName(cat("Offer ", offer.id));
      // The prototype is kept inactive, so its copy has to be switched on.
      row->setActive(true);
      if (Text* t = childText(row, "Title")) t->setText(offer.title);
      if (Text* t = childText(row, "Reward")) t->setText(cat("+", offer.reward));
      Transform* button = row->transform()->find("Complete");
      if (Text* t = childText(row, "Complete/Label")) t->setText(offer.done ? "Done" : "Complete");
      if (Button* b = button ? button->gameObject()->getComponent<Button>() : nullptr) {
        b->setInteractable(!offer.done);
        // The id is captured by value, since the offers belong to the caller and may be gone by
        // the time the button is pressed.
        _rowClicks.push_back(b->onClick.addListener([this, id = offer.id] { completeOffer(id); }));
      }
    }
  }
  if (Text* t = wallEmpty.get()) t->gameObject()->setActive(offers.empty());
  show(wallPanel, true);
}

// Only the first completion counts: the callback is emptied before it runs, so another tap finds
// none and returns. The panel is hidden first, so a wall opened by the callback stays visible.
void AdPages::completeOffer(const std::string& offerId) {
  if (!_wallAnswer) return;
  OfferAnswer answer = std::move(_wallAnswer);
  _wallAnswer = nullptr;
  show(wallPanel, false);
  answer(offerId);
}

// The panel is hidden before the check, so a wall presented with an empty callback can still be
// closed.
void AdPages::closeWall() {
  show(wallPanel, false);
  if (!_wallAnswer) return;
  OfferAnswer answer = std::move(_wallAnswer);
  _wallAnswer = nullptr;
  answer(std::nullopt);
}

void AdPages::presentTestSuite(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  setText(suiteText, text);
  show(suitePanel, true);
}

void AdPages::closeSuite() { show(suitePanel, false); }
