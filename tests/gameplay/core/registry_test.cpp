#include <gtest/gtest.h>

#include "RunFixture.h"
#include "engine/core/Log.h"

namespace runtest {

using namespace engine;

// Collection: below searchFrom only when set, active objects only, disabled components kept,
// with the debug lines naming each component's object.
TEST_F(RunTest, RegistryCollectsBelowItsSearchRootAndLogs) {
  GameObject* level = GameObject::create("Level");
  GameObject::create("Inside", level)->addComponent<Participant>()->setEnabled(false);
  GameObject* hidden = GameObject::create("Hidden", level);
  hidden->addComponent<Participant>();
  hidden->setActive(false);
  addParticipant("Outside")->ready = true;

  registry->searchFrom = Ref<GameObject>(level);
  registry->debug = true;
  LogCapture log;
  collect();
  ASSERT_EQ(registry->components.size(), 1u);
  EXPECT_EQ(registry->components[0].get()->gameObject()->name(), "Inside");
  EXPECT_TRUE(log.contains("GameplayComponents: Found 1 gameplay components:"));
  EXPECT_TRUE(log.contains(" -Component Inside"));

  registry->searchFrom.reset();
  collect();
  EXPECT_EQ(registry->components.size(), 2u);
  // The disabled one is collected but neither polled nor told.
  EXPECT_TRUE(registry->areAllComponentsReadyToExit());
  registry->sendGameplayStarted();
  EXPECT_EQ(journal(), std::vector<std::string>{"Outside:started"});
}

}  // namespace runtest
