// The menu base shows its currency panel; the per-class menu slot keeps the newest instance.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Registry.h"
#include "ui/ActiveSwitch.h"
#include "ui/SingletonMenuInterfaceBase.h"

using namespace engine;

namespace {
// Passing the class to its own base as the template argument gives ShopMenu an instance slot of
// its own, which ShopMenu::i() reads below.
class ShopMenu : public SingletonMenuInterfaceBase<ShopMenu> {
  TW_CLASS(ShopMenu, MenuInterfaceBase)
};
}  // namespace

TW_REGISTER(ShopMenu) {}

TEST(MenuInterfaceBase, ShowsTheCurrencyPanelAloneAndKeepsTheNewestInstance) {
  Engine engine;
  SceneManager::createScene("Menus");
  GameObject* panels = GameObject::create("Panels");
  auto* sw = panels->addComponent<ActiveSwitch>();
  GameObject* shop = GameObject::create("Shop", panels);
  GameObject* coins = GameObject::create("CurrencyDisplays", panels);
  // Starts off while its sibling Shop starts on, so both checks after the call need a real change
  // of state.
  coins->setActive(false);
  auto* first = GameObject::create("Menu1")->addComponent<ShopMenu>();
  first->panelSwitch = Ref<ActiveSwitch>(sw);
  first->showAllMonetizationLayers();
  EXPECT_TRUE(coins->activeSelf());
  EXPECT_FALSE(shop->activeSelf());
  EXPECT_EQ(ShopMenu::i(), first);
  auto* second = GameObject::create("Menu2")->addComponent<ShopMenu>();
  EXPECT_EQ(ShopMenu::i(), second);
  // Destroys the holder of the slot while first is still alive. The slot empties and does not fall
  // back to the older menu.
  Object::destroyImmediate(second->gameObject());
  EXPECT_EQ(ShopMenu::i(), nullptr);
}
