/*
 * Checks a purchase sheet that is installed as the purchase presenter and puts questions to the
 * player one at a time. Each question comes with a callback; the first goes on the panel, later
 * ones wait in order, and buy or cancel answers the open one and brings up the next. The callbacks
 * write into one shared list, which shows that each question gets exactly one answer. Destroying
 * the sheet cancels the question still open and leaves no presenter installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/services/PurchasePresenter.h"
#include "engine/ui/Text.h"
#include "ui/PurchaseSheet.h"
#include "ui/support/UiWorld.h"

using namespace engine;

namespace {

class PurchaseSheetTest : public uitest::UiWorld {
protected:
  void SetUp() override {
    UiWorld::SetUp();
    root = GameObject::create("Sheet");
    // A child of the sheet's object, so hiding the panel leaves the component itself active.
    GameObject* panel = GameObject::create("Panel", root);
    auto* title = GameObject::create("Title", panel)->addComponent<Text>();
    auto* price = GameObject::create("Price", panel)->addComponent<Text>();
    sheet = root->addComponent<PurchaseSheet>();
    sheet->panel = Ref<GameObject>(panel);
    sheet->title = Ref<Text>(title);
    sheet->price = Ref<Text>(price);
    frames(1);
  }
  PurchasePresenter::Answer note(const char* who) {
    // Captures the fixture, which must outlive the sheet, as the sheet still answers while being
    // destroyed.
    return [this, who](bool buy) { answers.push_back(std::string(who) + (buy ? " buy" : " cancel")); };
  }
  std::string shown() const {
    if (!sheet->panel->activeSelf()) return "closed";
    return sheet->title->text() + " " + sheet->price->text();
  }

  GameObject* root = nullptr;
  PurchaseSheet* sheet = nullptr;
  std::vector<std::string> answers;
};

TEST_F(PurchaseSheetTest, AsksOneQuestionAtATimeAndGoingAwayCancelsTheRest) {
  EXPECT_EQ(PurchasePresenter::installed(), sheet);
  EXPECT_EQ(shown(), "closed");
  EXPECT_FALSE(sheet->isPresenting());
  sheet->buy();  // nothing open: nothing answered
  EXPECT_TRUE(answers.empty());

  sheet->present({"a", "Small coin pack", "0,99 €", 0.99, true}, note("a"));
  sheet->present({"b", "Remove ads", "2,99 €", 2.99, false}, note("b"));
  sheet->present({"c", "Starter bundle", "3,99 €", 3.99, false}, note("c"));
  EXPECT_EQ(shown(), "Small coin pack 0,99 €");
  EXPECT_TRUE(PurchasePresenter::installed()->isPresenting());
  // These are b and c; the open question a is not counted.
  EXPECT_EQ(sheet->waiting(), 2u);
  sheet->buy();
  EXPECT_EQ(shown(), "Remove ads 2,99 €");
  sheet->cancel();
  EXPECT_EQ(shown(), "Starter bundle 3,99 €");
  EXPECT_EQ(answers, (std::vector<std::string>{"a buy", "b cancel"}));
  sheet->buy();
  EXPECT_EQ(shown(), "closed");
  EXPECT_FALSE(sheet->isPresenting()) << "every question answered";
  sheet->present({"d", "Remove ads", "2,99 €", 2.99, false}, note("d"));
  EXPECT_TRUE(sheet->isPresenting());

  Object::destroyImmediate(root);
  EXPECT_EQ(answers, (std::vector<std::string>{"a buy", "b cancel", "c buy", "d cancel"}))
      << "each question answered once";
  EXPECT_EQ(PurchasePresenter::installed(), nullptr);
}

}  // namespace
