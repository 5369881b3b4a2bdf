// A result screen binds the run's results to every viewer below it, hidden ones included, each
// time it is shown: a viewer shows its key of the latest run.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/startup/ResultScreenBase.h"
#include "ui/PrefsValueViewer.h"

namespace resultscreentest {

using namespace engine;

class ResultScreen : public ::testing::Test {
protected:
  void SetUp() override {
    Prefs::deleteAll();
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("ResultTest");
    game = GameObject::create("Game")->addComponent<GameManagerBase>();
    game->hasToHaveCostOfGameplay = false;
    screen = GameObject::create("Results");
    screen->setActive(false);
    screen->addComponent<ResultScreenBase>();
    coins = viewer("Coins", screen, "pickedUpCoins");
    GameObject* page = GameObject::create("Page", screen);
    page->setActive(false);
    hidden = viewer("Height", page, "height");
  }
  void TearDown() override {
    engine_.reset();
    Prefs::deleteAll();
  }
  Text* viewer(const char* name, GameObject* parent, const char* key) {
    GameObject* o = GameObject::create(name, parent);
    auto* text = o->addComponent<Text>();
    auto* v = o->addComponent<PrefsValueViewer>();
    v->key = key;
    v->valueType = PrefsValueViewer::ValueType::Int;
    v->label = Ref<Text>(text);
    return text;
  }

  std::unique_ptr<Engine> engine_;
  GameManagerBase* game = nullptr;
  GameObject* screen = nullptr;
  Text* coins = nullptr;
  Text* hidden = nullptr;
};

TEST_F(ResultScreen, ShowsTheLatestRunsResultsInEveryViewer) {
  game->gameplayResults.setInt("pickedUpCoins", 12);
  game->gameplayResults.setInt("height", 31);
  screen->setActive(true);
  EXPECT_EQ(coins->text(), "12");
  // The hidden page's viewer has its data already when the page opens.
  hidden->gameObject()->parent()->setActive(true);
  EXPECT_EQ(hidden->text(), "31");

  // The next run's results show at the next showing.
  screen->setActive(false);
  game->gameplayResults.startNewGameplay();
  game->gameplayResults.setInt("pickedUpCoins", 4);
  screen->setActive(true);
  EXPECT_EQ(coins->text(), "4");
}

}  // namespace resultscreentest
