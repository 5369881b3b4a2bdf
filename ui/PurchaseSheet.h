#pragma once
// Our purchase sheet: the question a store's payment sheet asks (product, price, Buy or Cancel),
// for LocalPurchases, which has no platform to ask. It installs itself as the purchase presenter
// while it exists. It sits on a canvas of its own above the game's UI, its panel opaque and
// covering the screen, so nothing under it takes taps or the back key while it asks. One
// question at a time: a second waits until the first is answered. The back key is bound to
// Cancel in the scene.
#include <deque>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/services/PurchasePresenter.h"
#include "engine/ui/Text.h"

class PurchaseSheet : public engine::Behaviour, public engine::PurchasePresenter {
  TW_CLASS(PurchaseSheet, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> panel;  // shown while a question is open
  engine::Ref<engine::Text> title;        // the product's title
  engine::Ref<engine::Text> price;        // its price text

  void awake() override;
  void start() override;
  void onDestroy() override;

  void present(const engine::PurchaseProduct& product, Answer answer) override;
  // Bound to the sheet's buttons; nothing when no question is open.
  void buy();
  void cancel();

  bool isPresenting() const override { return !_questions.empty(); }
  size_t waiting() const { return _questions.empty() ? 0 : _questions.size() - 1; }

private:
  struct Question {
    engine::PurchaseProduct product;
    Answer answer;
  };
  void answer(bool buy);
  void showFront();

  std::deque<Question> _questions;  // the front one is on screen
};
