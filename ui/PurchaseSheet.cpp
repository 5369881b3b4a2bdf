#include "ui/PurchaseSheet.h"

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(PurchaseSheet) {
  r.field("panel", &PurchaseSheet::panel);
  r.field("title", &PurchaseSheet::title);
  r.field("price", &PurchaseSheet::price);
  r.method("buy", &PurchaseSheet::buy);
  r.method("cancel", &PurchaseSheet::cancel);
}

void PurchaseSheet::awake() {
  if (GameObject* p = panel.get()) p->setActive(false);
  PurchasePresenter::install(this);
}

// The panel may be set after awake (a sheet made in code); it stays hidden until asked.
void PurchaseSheet::start() {
  if (_questions.empty())
    if (GameObject* p = panel.get()) p->setActive(false);
}

void PurchaseSheet::onDestroy() {
  PurchasePresenter::uninstall(this);
  // A question the player never saw answered is a purchase not made.
  auto questions = std::move(_questions);
  _questions.clear();
  for (auto& q : questions)
    if (q.answer) q.answer(false);
}

void PurchaseSheet::present(const PurchaseProduct& product, Answer answer) {
  _questions.push_back({product, std::move(answer)});
  if (_questions.size() == 1) showFront();
}

void PurchaseSheet::showFront() {
  if (_questions.empty()) {
    if (GameObject* p = panel.get()) p->setActive(false);
    return;
  }
  const PurchaseProduct& product = _questions.front().product;
  if (Text* t = title.get()) t->setText(product.title);
  if (Text* t = price.get()) t->setText(product.priceText);
  if (GameObject* p = panel.get()) p->setActive(true);
}

void PurchaseSheet::answer(bool buy) {
  if (_questions.empty()) return;
  Answer answer = std::move(_questions.front().answer);
  _questions.pop_front();
  // The next question shows before this answer runs: an answer that asks again queues behind it.
  showFront();
  if (answer) answer(buy);
}

void PurchaseSheet::buy() { answer(true); }

void PurchaseSheet::cancel() { answer(false); }
