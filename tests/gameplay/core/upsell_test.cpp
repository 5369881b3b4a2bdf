// The end of every run asks the upsell dialog to show; it has nothing to show yet, so the
// dialog stays as it is until it is hidden.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "economy/store/UpsellDialog.h"
#include "engine/core/Log.h"

namespace runtest {

using namespace engine;

TEST_F(RunTest, EveryRunEndAsksTheUpsellDialogWhichStaysAsItIs) {
  GameObject* root = GameObject::create("UpsellRoot");
  auto* upsell = GameObject::create("Upsell")->addComponent<UpsellDialog>();
  upsell->root = Ref<GameObject>(root);
  upsell->debug = true;
  Participant* p = addParticipant("P");
  collect();
  manager->askToContinue = false;
  int asked = 0;
  for (int run = 0; run < 2; ++run) {
    LogCapture log;
    endRun(p);
    asked += log.contains("UpsellDialog: asked to show") ? 1 : 0;
  }
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(root->activeSelf()) << "showing changes nothing";
  EXPECT_EQ(upsell->shows, 0);
  upsell->hide();
  EXPECT_FALSE(root->activeSelf());
}

}  // namespace runtest
