#pragma once
// The interface part that flying marks need, built in code: a canvas, the mark animator on it
// with a mark template (a fading group with an icon and a text), and a coin counter on the
// canvas whose amount counts through a counting text.
#include <string>
#include <vector>

#include "economy/Currency.h"
#include "economy/displays/CountingUnitText.h"
#include "economy/displays/CurrencyDisplay.h"
#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/marks/FlyingMark.h"
#include "ui/marks/MarkAnimator.h"

namespace economytest {

struct MarksStage {
  engine::GameObject* canvasObject = nullptr;
  MarkAnimator* animator = nullptr;

  static engine::RectTransform* rect(const std::string& name, engine::GameObject* parent, engine::Vector2 at = {},
                                     engine::Vector2 size = {100, 100}) {
    engine::GameObject* o = engine::GameObject::create(name, parent);
    auto* r = o->addComponent<engine::RectTransform>();
    r->setAnchoredPosition(at);
    r->setSizeDelta(size);
    return r;
  }

  void build() {
    canvasObject = engine::GameObject::create("UI");
    canvasObject->addComponent<engine::RectTransform>()->setSizeDelta({1080, 1920});
    canvasObject->addComponent<engine::Canvas>();
    engine::RectTransform* marks = rect("Marks", canvasObject);
    marks->setAnchorMin({0, 0});
    marks->setAnchorMax({1, 1});
    marks->setSizeDelta({0, 0});
    engine::GameObject* proto = rect("MarkTemplate", marks->gameObject())->gameObject();
    proto->addComponent<engine::CanvasGroup>();
    auto* mark = proto->addComponent<FlyingMark>();
    mark->icon = engine::Ref<engine::Image>(rect("Icon", proto)->gameObject()->addComponent<engine::Image>());
    mark->text = engine::Ref<engine::Text>(rect("Text", proto)->gameObject()->addComponent<engine::Text>());
    proto->setActive(false);
    // Thrown-away marks go to a strip below the screen.
    engine::RectTransform* away = rect("ThrowAway", canvasObject, {0, -1000}, {800, 100});
    marks->gameObject()->setActive(false);
    animator = marks->gameObject()->addComponent<MarkAnimator>();
    animator->markProto = engine::Ref<engine::GameObject>(proto);
    animator->commodityThrowAwayArea = engine::Ref<engine::RectTransform>(away);
    marks->gameObject()->setActive(true);
  }

  // A counter of the currency at a place of the canvas, with its icon and counting amount.
  CurrencyDisplay* counter(Currency* currency, engine::Vector2 at = {-300, 800}) {
    engine::GameObject* o = rect("CoinCounter", canvasObject, at, {280, 120})->gameObject();
    o->setActive(false);
    auto* display = o->addComponent<CurrencyDisplay>();
    display->iconImage = engine::Ref<engine::Image>(rect("Icon", o, {-90, 0})->gameObject()->addComponent<engine::Image>());
    engine::GameObject* amount = rect("Amount", o, {50, 0}, {180, 100})->gameObject();
    display->text = engine::Ref<engine::Text>(amount->addComponent<engine::Text>());
    display->countingText = engine::Ref<CountingUnitText>(amount->addComponent<CountingUnitText>());
    display->currency = engine::Ref<Currency>(currency);
    o->setActive(true);
    return display;
  }

  // The marks in flight.
  std::vector<FlyingMark*> marks() const {
    return animator ? animator->gameObject()->getComponentsInChildren<FlyingMark>(false) : std::vector<FlyingMark*>{};
  }
};

}  // namespace economytest
