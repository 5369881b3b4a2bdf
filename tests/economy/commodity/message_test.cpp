#include "CommodityFixture.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace economytest {

// Without a hook the commodity shows its own message views and answers them itself; the
// scene's listeners of a view hear the answer too.
TEST_F(CommodityTest, NotEnoughMessageViewDrivesTheFlow) {
  Commodity::openMessageHook = nullptr;
  GameObject* boxObject = GameObject::create("MessageBox");
  auto* box = boxObject->addComponent<MessageBox>();
  boxObject->setActive(false);  // closed until a view opens
  CommodityStore* store = makeStore();
  Commodity* coins = make("Coins", [&](Commodity& c) {
    c.store = Ref<CommodityStore>(store);
    c.notEnoughtMessage.title = "Need more coins";
  });
  std::vector<int> sceneHeard;
  coins->notEnoughtMessage.readyCallback->addPermanentListener([&](MessageBox::Result r) { sceneHeard.push_back(int(r)); });
  int ended = 0, retried = 0;
  coins->endGetMoreQuestionNotification.addPermanentListener([&] { ++ended; });

  struct Case {
    bool ok;
    int storeOpens, ended;
  } cases[] = {{false, 0, 1}, {true, 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ok);
    store->timesOpened = 0;
    ended = 0;
    EXPECT_FALSE(coins->canBeDec(5, true, [&] { ++retried; }));
    ASSERT_TRUE(box->isOpen());
    EXPECT_EQ(coins->_pendingRetryCount(), 1u);
    if (k.ok) box->OnOkPressed();
    else box->OnCancelPressed();
    EXPECT_EQ(store->timesOpened, k.storeOpens);
    if (k.ok) {
      EXPECT_EQ(ended, 0) << "the flow ends when the store closes";
      store->purchaseCompletedNotification.invoke();
      EXPECT_EQ(retried, 1);
      store->closeNotification.invoke();
    }
    EXPECT_EQ(ended, k.ended);
    EXPECT_EQ(coins->_pendingRetryCount(), 0u);
  }
  EXPECT_EQ(sceneHeard, (std::vector<int>{1, 0}));
  EXPECT_EQ(retried, 1) << "a cancelled flow drops its retry";
}

}  // namespace economytest
