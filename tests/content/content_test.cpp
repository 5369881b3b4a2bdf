// The game's content: every scene and template file builds (each class it names is
// registered, each field exists and has the right type, each reference resolves), the level
// scenes and the level catalog agree, and the main scene runs a level headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/json/JSON.h"
#include "engine/media/GifDecoder.h"
#include "engine/media/VideoDecoder.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneBuilder.h"
#include "economy/Commodities.h"
#include "economy/Commodity.h"
#include "gameplay/core/GameManagerBase.h"
#include "framework/time/Timer.h"
#include "progression/energy/Energy.h"
#include "progression/energy/GameplayPrices.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"
#include "gameplay/levels/LevelDetails.h"
#include "gameplay/levels/LevelManager.h"
#include "physics/character/BottomFailTrigger.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterManager.h"
#include "physics/character/CharacterStateTrigger.h"
#include "physics/character/CharactersContainer.h"
#include "physics/obstacles/Platform.h"
#include "physics/rope/LevelGoalLine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path& contentRoot() {
  static const fs::path root = fs::path(TW_SOURCE_DIR) / "game" / "content";
  return root;
}

std::vector<std::string> jsonFilesIn(const char* folder) {
  std::vector<std::string> out;
  if (!fs::exists(contentRoot() / folder)) return out;
  for (auto& entry : fs::recursive_directory_iterator(contentRoot() / folder))
    if (entry.path().extension() == ".json") out.push_back(fs::relative(entry.path(), contentRoot()).generic_string());
  return out;
}

bool isLevelScene(const std::string& rel) { return rel.rfind("scenes/level_", 0) == 0; }

// An engine with physics, a data folder and stored preferences of its own, over the game's content.
class ContentWorld : public ::testing::Test {
protected:
  void SetUp() override {
    dataDir = fs::temp_directory_path() / ("tw_content_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    ASSERT_TRUE(DataFolder::setRoot(dataDir.string()));
    ASSERT_TRUE(prefs.open((dataDir / "prefs.db").string()));
    Prefs::install(&prefs);
    SceneBuilder::setContentRoot(contentRoot().string());
    engine = std::make_unique<Engine>();
    physics = std::make_unique<Physics2DModule>();
    engine->addModule(physics.get());
    std::string error;
    auto build = SceneBuilder::readJSON("build.json", error);
    ASSERT_TRUE(build) << error;
    std::vector<std::string> names;
    for (auto& s : build->get("scenes").elements()) names.push_back(s.stringValue());
    SceneManager::setBuildScenes(names);
  }
  void TearDown() override {
    engine->shutdown();
    physics.reset();
    engine.reset();
    Prefs::install(nullptr);
    fs::remove_all(dataDir);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }

  fs::path dataDir;
  PrefsStore prefs;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Physics2DModule> physics;
};

}  // namespace

// Templates stand alone; level scenes point their pick-ups at the main scene's pick-up sets, so
// they are built with the main scene loaded, as the game loads them.
TEST_F(ContentWorld, EverySceneAndTemplateBuilds) {
  ASSERT_TRUE(SceneManager::loadScene("main"));
  int files = 0;
  for (const char* folder : {"templates", "scenes"}) {
    for (const std::string& rel : jsonFilesIn(folder)) {
      SCOPED_TRACE(rel);
      std::string error;
      auto built = SceneBuilder::buildFile(rel, error);
      EXPECT_TRUE(built.has_value()) << error;
      ++files;
    }
  }
  EXPECT_GE(files, 10);
}

// Scenes take an image's size from its header and leave its pixels to the first use, so a
// damaged image body would pass the builds above: every image decodes here, at its stated size.
TEST_F(ContentWorld, EveryImageDecodesAtItsStatedSize) {
  int images = 0;
  for (auto& entry : fs::recursive_directory_iterator(contentRoot())) {
    if (entry.path().extension() != ".png") continue;
    const std::string rel = fs::relative(entry.path(), contentRoot()).generic_string();
    SCOPED_TRACE(rel);
    LogCapture log;
    auto texture = Texture::load(rel);
    ASSERT_TRUE(texture);
    const int width = texture->width(), height = texture->height();
    EXPECT_EQ(texture->pixels().size(), size_t(width) * size_t(height) * 4);
    EXPECT_FALSE(log.contains(LogLevel::Error, "Texture: cannot decode"));
    ++images;
  }
  EXPECT_GE(images, 10);
}

// The animations and videos decode whole: every frame, in order, each with its own time.
TEST_F(ContentWorld, EveryAnimationAndVideoDecodesWhole) {
  int files = 0;
  for (auto& entry : fs::recursive_directory_iterator(contentRoot())) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".gif" && ext != ".avi") continue;
    SCOPED_TRACE(entry.path().string());
    if (ext == ".gif") {
      auto bytes = FileUtil::readFile(entry.path().string());
      ASSERT_TRUE(bytes);
      std::string error;
      auto anim = GifDecoder::decode(*bytes, &error);
      ASSERT_TRUE(anim) << error;
      EXPECT_GE(anim->frames.size(), 2u);
      EXPECT_EQ(anim->loopCount, 0) << "a looping animation";
    } else {
      VideoDecoder video;
      ASSERT_TRUE(video.open(entry.path().string())) << video.error();
      int frames = 0;
      double last = -1;
      while (video.nextFrame()) {
        EXPECT_GT(video.frameTime(), last);
        last = video.frameTime();
        ++frames;
      }
      EXPECT_EQ(video.error(), "");
      EXPECT_GE(frames, 2);
      EXPECT_NEAR(double(frames) / video.frameRate(), video.duration(), 0.1);
    }
    ++files;
  }
  EXPECT_GE(files, 2);
}

TEST_F(ContentWorld, TheMainSceneHoldsTheManagersItsPartsLookUpByName) {
  ASSERT_TRUE(SceneManager::loadScene("main"));
  frames(3);
  ASSERT_TRUE(GameManagerBase::i());
  ASSERT_TRUE(LevelManager::i());
  EXPECT_TRUE(CharacterManager::i());
  GameObject* sounds = findObject("Sounds");
  ASSERT_TRUE(sounds);
  for (const char* s : {"PogoJump", "Headbutt", "SideJump", "Hit", "Complete", "FailedSignal", "MenuAppear", "ButtonClick",
                        "CoinPickup", "StarPickup", "SpringBounce", "PlatformBreak", "ChestOpen", "BlackHole",
                        "ThreeStarSwoosh", "Continue", "NotEnough", "EnergyRefill"})
    EXPECT_TRUE(sounds->findChild(s)) << s;
  for (const char* p : {"Particles/Hit", "Particles/Death", "Particles/Jump", "Particles/BlackHole", "Music/MenuMusic",
                        "Music/LevelMusic1", "Music/LoadingMusic"})
    EXPECT_TRUE(findObject(p)) << p;
  for (const char* d : {"PrepareContinueInfo", "ContinuedInfo", "OutOfScreenInfo", "HighDropInfo", "LevelInfo", "LevelInfoText"})
    EXPECT_TRUE(findObject(std::string("UI/SafeArea/Gameplay/Hud/") + (std::string(d) == "LevelInfoText" ? "LevelInfo/" : "") + d))
        << d;
  // The settings' switches work through the game's mixer: its five parameters exist, and every
  // sound and music source plays through one of its groups.
  for (const char* parameter : {"AnnouncerVolume", "MenuMusicVolume", "GameMusicVolume", "GameFXVolume", "MenuFXVolume"}) {
    float v = 0;
    EXPECT_TRUE(AudioMixer::main().getFloat(parameter, v)) << parameter;
  }
  for (AudioSource* source : findObjectsOfType<AudioSource>(true)) {
    SCOPED_TRACE(source->gameObject()->name());
    EXPECT_FALSE(source->outputAudioMixerGroup().empty());
    EXPECT_TRUE(AudioMixer::main().hasGroup(source->outputAudioMixerGroup()));
  }
  // The messages the game opens on its own say something.
  Commodity* energy = findObject("Commodities/Energy") ? findObject("Commodities/Energy")->getComponent<Commodity>() : nullptr;
  ASSERT_TRUE(energy);
  ASSERT_TRUE(GameplayPrices::i());
  const std::pair<const char*, const MessageBoxView*> messages[] = {
      {"out of energy", &energy->notEnoughtMessageNoStore},
      {"energy tutorial", &GameplayPrices::i()->tutorialMessage},
      {"cancel question", &GameManagerBase::i()->cancelGameplayMessage},
  };
  for (auto& [what, view] : messages) {
    EXPECT_FALSE(view->title.empty()) << what;
    EXPECT_FALSE(view->content.empty()) << what;
  }
  // The message box's button rows sit under its mode switch, so that showing one hides the rest.
  ASSERT_TRUE(MessageBox::i());
  GameObject* rows = MessageBox::i()->modeSwitch.get();
  ASSERT_TRUE(rows);
  for (GameObject* row : {MessageBox::i()->okRoot.get(), MessageBox::i()->okCancelRoot.get()}) {
    ASSERT_TRUE(row);
    EXPECT_EQ(row->parent(), rows) << row->name();
  }
  // Every level of the catalog names a scene of the build, in the default group, in order.
  const auto& levels = LevelManager::i()->GetLevelsForDefaultGroup();
  ASSERT_GE(levels.size(), 8u);
  const auto& build = SceneManager::buildScenes();
  for (size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE(levels[i]->Id());
    EXPECT_EQ(levels[i]->Id(), "level_" + std::to_string(i + 1));
    std::string scene = levels[i]->Scene().value_or("");
    EXPECT_NE(std::find(build.begin(), build.end(), scene), build.end()) << scene;
  }
}

// Every rule of the content (the level records' and the level manager's unlock and owning
// conditions, any key ending in "Condition") names only what the level manager registers: the
// evaluator takes an unknown name as 0, so a misspelt rule would quietly lock or open a level.
namespace {
struct Rule {
  std::string where;  // file and key
  std::string text;
};
void collectRules(const JSONNode& node, const std::string& where, std::vector<Rule>& out) {
  if (node.isObject()) {
    for (const auto& [key, value] : node.members()) {
      const bool isRule = key.size() > 9 && key.compare(key.size() - 9, 9, "Condition") == 0;
      if (isRule && value.isString() && !value.stringValue().empty()) out.push_back({where + " " + key, value.stringValue()});
      else collectRules(value, where, out);
    }
  } else if (node.isArray()) {
    for (const JSONNode& element : node.elements()) collectRules(element, where, out);
  }
}
}  // namespace

TEST_F(ContentWorld, EveryRuleNamesOnlyTheLevelManagersVocabulary) {
  ASSERT_TRUE(SceneManager::loadScene("main"));
  frames(2);
  LevelManager* manager = LevelManager::i();
  ASSERT_TRUE(manager);
  std::vector<Rule> rules;
  for (const char* folder : {"data", "scenes", "templates"})
    for (const std::string& rel : jsonFilesIn(folder)) {
      std::ifstream in(contentRoot() / rel);
      std::stringstream text;
      text << in.rdbuf();
      std::string error;
      auto json = JSONNode::parse(text.str(), &error);
      ASSERT_TRUE(json) << rel << ": " << error;
      collectRules(*json, rel, rules);
    }
  rules.push_back({"LevelManager defaultOwningCondition", manager->defaultOwningCondition});
  if (!manager->defaultUnlockCondition.empty())
    rules.push_back({"LevelManager defaultUnlockCondition", manager->defaultUnlockCondition});
  // Every level record has an owning rule.
  EXPECT_GE(rules.size(), manager->GetLevelsForDefaultGroup().size());

  // The check itself tells a misspelt name.
  EXPECT_EQ(manager->UnknownRuleNames("IsFirstLevel||LevelPased(LevelIndexPrevious)"), std::vector<std::string>{"LevelPased"});

  Level* first = manager->GetLevelsForDefaultGroup().at(0);
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.where + ": " + rule.text);
    std::vector<std::string> unknown;
    ASSERT_NO_THROW(unknown = manager->UnknownRuleNames(rule.text));
    EXPECT_TRUE(unknown.empty()) << "unknown names: " << ::testing::PrintToString(unknown);
    EXPECT_NO_THROW(manager->EvaluateCondition(first, rule.text));
  }
}

// The commodities sit under their bundle, the Commodities singleton, which stores their amounts
// where the game always kept them (the "Commodities" storage, one key per commodity), and the
// energy's timers are of the kinds the scene names.
// A tile or offer shows the price the purchase service charges: every real-money price in the
// content names a product of the product list, at that product's price.
TEST_F(ContentWorld, EveryRealMoneyPriceNamesAListedProductAtItsPrice) {
  std::string error;
  auto list = SceneBuilder::readJSON("data/products.json", error);
  ASSERT_TRUE(list) << error;
  std::map<std::string, double> prices;
  for (const JSONNode& p : list->get("products").elements()) prices[p.get("id").stringValue()] = p.get("price").floatValue();

  std::set<std::string> sold;
  std::function<void(const std::string&, const JSONNode&)> walk = [&](const std::string& file, const JSONNode& node) {
    if (node.isArray())
      for (const JSONNode& e : node.elements()) walk(file, e);
    if (!node.isObject()) return;
    for (const auto& [key, value] : node.members()) {
      if (key == "cashPrice" && value.isObject() && value.has("id")) {
        const std::string id = value.get("id").stringValue();
        sold.insert(id);
        auto found = prices.find(id);
        if (found == prices.end()) {
          ADD_FAILURE() << file << ": the price of \"" << id << "\" names no product of data/products.json";
          continue;
        }
        EXPECT_NEAR(value.get("amount").floatValue(), found->second, 1e-6) << file << ": \"" << id << "\"";
      }
      walk(file, value);
    }
  };
  std::vector<std::string> files = jsonFilesIn("data");
  for (const std::string& f : jsonFilesIn("scenes")) files.push_back(f);
  for (const std::string& f : jsonFilesIn("templates")) files.push_back(f);
  for (const std::string& rel : files) {
    auto doc = SceneBuilder::readJSON(rel, error);
    ASSERT_TRUE(doc) << rel << ": " << error;
    walk(rel, *doc);
  }
  for (const auto& [id, price] : prices) EXPECT_TRUE(sold.count(id)) << "\"" << id << "\" is sold nowhere";
}

TEST_F(ContentWorld, TheCommoditiesBundleHoldsAndStoresTheCommodities) {
  ASSERT_TRUE(SceneManager::loadScene("main"));
  frames(2);
  ASSERT_TRUE(Commodities::hasInstance());
  Commodities* bundle = Commodities::i();
  EXPECT_EQ(bundle->gameObject(), findObject("Commodities"));
  EXPECT_EQ(bundle->storageName, "Commodities");
  ASSERT_EQ(bundle->typeAmount(), 3);
  for (const char* id : {"Coins", "Energy", "XP"}) {
    SCOPED_TRACE(id);
    Commodity* c = (*bundle)[id];
    ASSERT_TRUE(c);
    EXPECT_EQ(c->prefsId._targetBundle(), bundle);
    EXPECT_EQ(c->prefsId._key(), id);
  }
  auto* energy = dynamic_cast<Energy*>((*bundle)["Energy"]);
  ASSERT_TRUE(energy);
  EXPECT_EQ(energy->rechargeTimerTemplate.timerType, Timer::Type::REPEATED);
  EXPECT_EQ(energy->infiniteTimerTemplate.timerType, Timer::Type::ONCE);
}

// Each level is laid out the same way: a root "Level" with its camera and obstacles, a start
// point, a goal rope with a success trigger above it, a fail zone, and a playfield 5.4 wide.
TEST_F(ContentWorld, EveryLevelHasItsPartsInsideThePlayfield) {
  ASSERT_TRUE(SceneManager::loadScene("main"));
  frames(2);
  int levels = 0;
  for (const std::string& rel : jsonFilesIn("scenes")) {
    if (!isLevelScene(rel)) continue;
    SCOPED_TRACE(rel);
    ++levels;
    std::string error;
    auto built = SceneBuilder::buildFile(rel, error);
    ASSERT_TRUE(built) << error;
    ASSERT_EQ(built->roots.size(), 1u);
    GameObject* level = built->roots[0].get();
    EXPECT_EQ(level->name(), "Level");
    auto* details = level->getComponent<LevelDetails>();
    ASSERT_TRUE(details);
    ASSERT_TRUE(details->gameCamera.get());
    EXPECT_TRUE(details->gameCamera->orthographic);
    EXPECT_NEAR(details->gameCamera->orthographicSize, 4.8f, 0.5f);
    ASSERT_TRUE(details->obstaclesRoot.get());
    auto goals = level->getComponentsInChildren<LevelGoalLine>(true);
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_TRUE(goals[0]->goalRope.get());
    EXPECT_EQ(level->getComponentsInChildren<BottomFailTrigger>(true).size(), 1u);
    EXPECT_TRUE(level->getComponentInChildren<CharactersContainer>(true));
    bool success = false;
    for (auto* t : level->getComponentsInChildren<CharacterStateTrigger>(true))
      success |= t->state == CharacterBase::State::SUCCESS;
    EXPECT_TRUE(success);
    // Built objects are not in a scene yet: their world positions are their parents' sums.
    float goalY = goals[0]->transform()->localPosition().y;
    EXPECT_GE(goalY, 24.0f);
    EXPECT_LE(goalY, 60.0f);
    auto platforms = details->obstaclesRoot->getComponentsInChildren<Platform>(true);
    EXPECT_GE(platforms.size(), 8u);
    float highest = 0;
    for (Platform* p : platforms) {
      Vector3 at = p->transform()->localPosition();
      EXPECT_LE(std::abs(at.x), 2.7f) << p->name();
      EXPECT_LT(at.y, goalY) << p->name();
      highest = std::max(highest, at.y);
    }
    // The goal is within one bounce of the highest platform.
    EXPECT_LT(goalY - highest, 2.9f);
  }
  EXPECT_GE(levels, 8);
}

// The road of one run, headless: the main scene loads the first level, a run starts, the pet
// is made at the level's start point and bounces there.
TEST_F(ContentWorld, TheFirstLevelLoadsAndARunMakesThePet) {
  ASSERT_TRUE(SceneManager::loadScene("main"));
  LevelManager* levels = nullptr;
  for (int i = 0; i < 300 && !(levels && levels->LevelLoaded()); ++i) {
    frames(1);
    levels = LevelManager::i();
  }
  ASSERT_TRUE(levels && levels->LevelLoaded());
  ASSERT_TRUE(levels->ActiveLevel());
  EXPECT_EQ(levels->ActiveLevel()->Id(), "level_1");
  frames(2);
  ASSERT_TRUE(findObject("/Level"));
  GameManagerBase* game = GameManagerBase::i();
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->startGameplay());
  frames(5);
  EXPECT_TRUE(game->inGame);
  auto pets = findObjectsOfType<CharacterMain>();
  ASSERT_EQ(pets.size(), 1u);
  CharacterMain* pet = pets[0];
  float lowest = pet->transform()->position().y, top = lowest, fastestUp = 0;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    float y = pet->transform()->position().y;
    lowest = std::min(lowest, y);
    if (y - lowest > top - lowest) top = y;
    fastestUp = std::max(fastestUp, pet->rigidbody2d->velocity().y);
  }
  EXPECT_EQ(pet->currentState, CharacterBase::State::PLAYING);
  // It landed on the ground and was thrown up at the full bounce speed.
  EXPECT_GT(lowest, 0.0f);
  EXPECT_GE(fastestUp, CharacterMain::bouncePower * 0.99f);
  // Nothing hangs over the start: a full bounce rises about 2.9 units.
  EXPECT_GT(top - lowest, 2.0f);
}
