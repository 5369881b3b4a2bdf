// The dialog queue's backdrop and turns: the backdrop moves to stand right under the dialog that
// opens, wherever that dialog sits among its siblings, and a dialog waiting its turn opens only
// once the marks sent flying by the one before have landed.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "ui/ModalDialogs.h"
#include "ui/marks/FlyingMark.h"
#include "ui/marks/MarkAnimator.h"
#include "ui/marks/UIArea.h"
#include "ui/support/UiWorld.h"

using namespace engine;

namespace uitest {
namespace {

// A screen's area with, in order: a result panel, a screen, the backdrop and a message box; the
// panel and the box are dialogs.
class ModalDialogsTest : public UiWorld {
protected:
  void SetUp() override {
    UiWorld::SetUp();
    GameObject* ui = GameObject::create("UI");
    ui->addComponent<RectTransform>()->setSizeDelta({1080, 1920});
    ui->addComponent<Canvas>();
    area = makeRect("SafeArea", ui)->gameObject();
    result = dialog("Result");
    makeRect("Store", area);
    backdrop = makeRect("Backdrop", area)->gameObject();
    backdrop->addComponent<Image>();
    backdrop->setActive(false);
    box = dialog("Box");
    queue = GameObject::create("Dialogs")->addComponent<ModalDialogs>();
    queue->backdrop = Ref<GameObject>(backdrop);
    frames(1);
  }
  GameObject* dialog(const std::string& name) {
    GameObject* d = makeRect(name, area)->gameObject();
    d->addComponent<ModalDialog>();
    d->setActive(false);
    return d;
  }
  static std::string order(GameObject* parent) {
    std::string out;
    for (size_t i = 0; i < parent->childCount(); ++i) out += (out.empty() ? "" : " ") + parent->child(i)->name();
    return out;
  }

  GameObject* area = nullptr;
  GameObject* result = nullptr;
  GameObject* backdrop = nullptr;
  GameObject* box = nullptr;
  ModalDialogs* queue = nullptr;
};

TEST_F(ModalDialogsTest, TheBackdropStandsRightUnderTheOpenDialog) {
  EXPECT_FALSE(backdrop->activeSelf());
  result->setActive(true);
  EXPECT_TRUE(backdrop->activeSelf());
  EXPECT_EQ(order(area), "Backdrop Result Store Box") << "the panel before it is not dimmed";
  result->setActive(false);
  EXPECT_FALSE(backdrop->activeSelf());
  box->setActive(true);
  EXPECT_EQ(order(area), "Result Store Backdrop Box");
  box->setActive(false);
  // Placed already: it stays.
  box->setActive(true);
  EXPECT_EQ(order(area), "Result Store Backdrop Box");
}

TEST_F(ModalDialogsTest, AWaitingDialogOpensOnceTheMarksInFlightHaveLanded) {
  GameObject* marks = makeRect("Marks", area)->gameObject();
  GameObject* proto = makeRect("MarkTemplate", marks)->gameObject();
  proto->addComponent<CanvasGroup>();
  proto->addComponent<FlyingMark>()->icon = Ref<Image>(makeRect("Icon", proto)->gameObject()->addComponent<Image>());
  proto->setActive(false);
  MarkAnimator* animator = marks->addComponent<MarkAnimator>();
  animator->markProto = Ref<GameObject>(proto);
  frames(1);

  result->setActive(true);
  bool opened = false;
  ModalDialogs::waitForTurn(box, [&] {
    opened = true;
    box->setActive(true);
  });
  animator->setTargetArea(UIArea().setAsPoint({0, 0, 0})).setContainerArea(UIArea().setAsPoint({-400, 800, 0}));
  ASSERT_EQ(animator->flyMarks(nullptr, 5, 5, 1), 5);
  ASSERT_TRUE(animator->anyInFlight());
  result->setActive(false);
  EXPECT_FALSE(opened) << "the marks would cross it";
  EXPECT_TRUE(ModalDialogs::mustWait(result)) << "a newcomer waits behind the waiting turn";
  until(Time::time() + 2);
  EXPECT_FALSE(animator->anyInFlight());
  EXPECT_TRUE(opened);
  EXPECT_TRUE(box->activeSelf());
}

}  // namespace
}  // namespace uitest
