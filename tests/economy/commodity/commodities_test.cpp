/*
 * Builds a Commodities root with commodity children and reads it by position, by name and through
 * the static instance, then rebuilds the tree after a relaunch to see the stored amount return.
 * The second test drives SetCommodityAsClosed, which acts when its object becomes active. Both
 * configure their objects while inactive, because activation puts the fields to use.
 */
#include "CommodityFixture.h"
#include "economy/Commodities.h"
#include "economy/SetCommodityAsClosed.h"

using namespace engine;

namespace economytest {

TEST_F(CommodityTest, CommoditiesBundleListsItsChildrenAndStoresTheirAmounts) {
  GameObject* root = GameObject::create("Commodities");
  root->setActive(false);
  auto* bundle = root->addComponent<Commodities>();
  bundle->storageName = "CommoditiesTest";
  const char* names[] = {"Coins", "Gems", "Stars"};
  for (const char* n : names) {
    GameObject* g = GameObject::create(n, root);
    auto* c = g->addComponent<Commodity>();
    c->prefsId = PrefsId(bundle, n);
  }
  // A child without a Commodity component must not be counted, so typeAmount stays at 3.
  GameObject::create("NotACommodity", root);
  root->setActive(true);
  ASSERT_EQ(Commodities::i(), bundle);
  ASSERT_EQ(bundle->typeAmount(), 3);
  EXPECT_EQ((*bundle)[1]->_id(), "Gems");
  EXPECT_EQ((*bundle)["Stars"], (*bundle)[2]);
  EXPECT_EQ((*bundle)["Missing"], nullptr);
  EXPECT_EQ((*bundle)[3], nullptr);
  EXPECT_EQ((*bundle)[-1], nullptr);

  (*bundle)["Gems"]->add(7, false, false);
  relaunch();
  GameObject* again = GameObject::create("Commodities");
  again->setActive(false);
  auto* reread = again->addComponent<Commodities>();
  reread->storageName = "CommoditiesTest";
  auto* gems = GameObject::create("Gems", again)->addComponent<Commodity>();
  // The same storage name and id as before the relaunch lead back to the stored 7.
  gems->prefsId = PrefsId(reread, "Gems");
  again->setActive(true);
  EXPECT_EQ(gems->amount, 7);
  EXPECT_EQ(Commodities::i(), reread) << "the last constructed wins";
}

TEST_F(CommodityTest, SetCommodityAsClosedFollowsItsMask) {
  struct Case {
    bool maskOn, closeTo, startClosed, expected;
  } cases[] = {{true, true, false, true}, {false, true, false, false}, {true, false, true, false}};
  for (const Case& k : cases) {
    Commodity* c = make("Coins", [&](Commodity& x) { x.closed = k.startClosed; });
    GameObject* g = GameObject::create("Closer");
    g->setActive(false);
    auto* closer = g->addComponent<SetCommodityAsClosed>();
    closer->targetCommodity = Ref<Commodity>(c);
    closer->setClosedTo = k.closeTo;
    // With the mask off the component changes nothing: the second case asks for closed and still
    // ends open.
    closer->setForVersion.android = k.maskOn;
    g->setActive(true);
    EXPECT_EQ(c->closed, k.expected);
  }
}

}  // namespace economytest
