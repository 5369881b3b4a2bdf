// The fixed mission list: completing and rewarding its missions, the messages that tell the
// player, its queries, and reading it from its resource.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MissionsFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneBuilder.h"
#include "ui/InGameNotificator.h"

namespace missionstest {
namespace {

using namespace engine;
using State = Mission::State;
using MessageType = Missions::CompletedMessageType;

std::string ids(const Missions::MissionList& list) {
  std::string out;
  for (const auto& m : list) out += (out.empty() ? "" : " ") + (m ? m->id : std::string("(null)"));
  return out;
}

TEST_F(MissionsTest, CompletedMissionIsPaidAtOnceOrWaitsForItsClaim) {
  JSONParamizerStatic run = results(R"({"height": 150})");
  for (bool autoClaim : {true, false}) {
    SCOPED_TRACE(autoClaim ? "auto-claim" : "claimed by the player");
    stars->amount = 0;
    auto m = mission(autoClaim ? "Auto" : "Claim", {condition("height", ">=", 100)}, 5);
    Missions* list = makeList({m}, autoClaim);
    list->completedMessageType = MessageType::SILENT;
    EXPECT_TRUE(list->checkCompletion(std::nullopt, *m, &run, true, true));
    EXPECT_EQ(m->getState(), autoClaim ? State::REWARDED : State::COMPLETED);
    EXPECT_EQ(stars->amount, autoClaim ? 5 : 0);
    Row row = makeRow();
    row.display->setTo(m);
    EXPECT_EQ(row.shown(), autoClaim ? "completed" : "reward completed claim percent") << "waiting with its claim button";
    EXPECT_FALSE(list->checkCompletion(std::nullopt, *m, &run, true, true)) << "a completed mission stays as it is";
    EXPECT_EQ(stars->amount, autoClaim ? 5 : 0);
    Object::destroyImmediate(list->gameObject());
  }
}

TEST_F(MissionsTest, CheckingTakesOnlyOpenMissionsOfTheScene) {
  JSONParamizerStatic run = results(R"({"height": 150})");
  struct Case {
    std::optional<std::string_view> scene;
    const char* missionScene;
    bool includeNonSpecified;
    State before;
    bool completes;
  } cases[] = {
      {std::nullopt, "forest", false, State::OPEN, true},  // no scene given: every mission
      {"forest", "forest", false, State::OPEN, true},      {"desert", "forest", true, State::OPEN, false},
      {"forest", "", true, State::OPEN, true},             {"forest", "", false, State::OPEN, false},
      {"forest", "forest", true, State::COMPLETED, false}, {"forest", "forest", true, State::REWARDED, false},
  };
  Missions* list = makeList({});
  list->completedMessageType = MessageType::SILENT;
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "scene " << k.scene.value_or("(none)") << " mission's '" << k.missionScene
                                    << "' includeNonSpecified " << k.includeNonSpecified << " before " << int(k.before));
    auto m = mission("M" + std::to_string(n++), {condition("height", ">=", 100)});
    m->scene = k.missionScene;
    if (k.before != State::OPEN) m->setState(k.before);
    EXPECT_EQ(list->checkCompletion(k.scene, *m, &run, k.includeNonSpecified, false), k.completes);
    EXPECT_EQ(m->getState(), k.completes ? State::REWARDED : k.before);
  }
  EXPECT_FALSE(list->checkCompletion(std::nullopt, *mission("Low", {condition("height", ">=", 200)}), &run, true, false));

  // The whole list, in order.
  auto a = mission("A", {condition("height", ">=", 100)}), b = mission("B", {condition("height", ">=", 200)}),
       c = mission("C", {});
  list->missions = {a, b, c};
  list->checkAllCompletions(std::nullopt, &run, true, false);
  EXPECT_EQ(a->getState(), State::REWARDED);
  EXPECT_EQ(b->getState(), State::OPEN);
  EXPECT_EQ(c->getState(), State::REWARDED);
}

TEST_F(MissionsTest, CompletionMessagesFollowTheMessageType) {
  auto* banners = GameObject::create("Banners")->addComponent<InGameNotificator>();
  struct Case {
    MessageType type;
    bool visible;
    float reward;
    const char* box;     // the shown box's text, empty for none
    const char* banner;  // the banner's text, empty for none
  } cases[] = {
      {MessageType::MESSAGEBOX, true, 5, "You did it: Do A", ""},
      {MessageType::MESSAGEBOX, true, 0, "You did it: Do A", ""},
      {MessageType::INGAME_NOTIFY, true, 5, "", "Done: Do A"},
      {MessageType::SILENT, true, 5, "", ""},
      {MessageType::MESSAGEBOX, false, 5, "", ""},
      {MessageType::INGAME_NOTIFY, false, 5, "", ""},
  };
  Missions* list = makeList({});
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(k.type) << " visible " << k.visible << " reward " << k.reward);
    size_t bannersBefore = banners->shownTexts().size();
    auto m = mission("A", {}, k.reward);
    m->icon = "sprites/missions/a";
    m->setState(State::OPEN);
    list->completedMessageType = k.type;
    list->setAsCompleted(*m, k.visible, false);
    EXPECT_EQ(m->getState(), State::COMPLETED) << "no reward asked: it waits";
    std::shared_ptr<MessageBoxView> shown = box->_shownView();
    EXPECT_EQ(shown ? shown->getFinalContent() : "", k.box);
    if (shown) {
      EXPECT_EQ(shown->dynamicImage, "sprites/missions/a");
      // A message after one with a reward must not show the earlier reward.
      EXPECT_EQ(shown->commodityValue ? shown->commodityValue->getAmount() : 0, k.reward);
      box->OnOkPressed();
    }
    ASSERT_EQ(banners->shownTexts().size(), bannersBefore + (*k.banner ? 1 : 0));
    if (*k.banner) {
      EXPECT_EQ(banners->shownTexts().back(), k.banner);
    }
  }
}

TEST_F(MissionsTest, RewardingPaysOnlyWhenAskedAndTellsWhenVisible) {
  Missions* list = makeList({});
  struct Case {
    bool visible, giveReward;
    float stars;
  } cases[] = {{true, true, 5}, {false, true, 5}, {true, false, 0}, {false, false, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "visible " << k.visible << " giveReward " << k.giveReward);
    stars->amount = 0;
    auto m = mission("R", {}, 5);
    m->setState(State::COMPLETED);
    list->setAsRewarded(*m, k.visible, k.giveReward);
    EXPECT_EQ(m->getState(), State::REWARDED);
    EXPECT_EQ(stars->amount, k.stars);
    ASSERT_EQ(box->isOpen(), k.visible);
    if (k.visible) {
      EXPECT_EQ(box->_shownView()->getFinalContent(), "Rewarded: Do R");
      box->OnOkPressed();
    }
  }
}

TEST_F(MissionsTest, QueriesByLevelAndScene) {
  auto m = [this](const char* id, int level, const char* scene) {
    auto made = mission(id, {});
    made->level = level;
    made->scene = scene;
    return made;
  };
  Missions* list = makeList({m("L2", 2, "forest"), m("Any", -1, ""), m("L3", 3, "desert"), m("L2b", 2, "")});
  EXPECT_EQ(ids(list->getAllMissions()), "L2 Any L3 L2b");
  EXPECT_EQ(ids(list->getMissionsForXPLevel(2, true)), "L2 Any L2b");
  EXPECT_EQ(ids(list->getMissionsForXPLevel(2, false)), "L2 L2b");
  EXPECT_EQ(ids(list->getMissionsForXPLevel(5, false)), "");
  EXPECT_EQ(ids(list->getMissionsForScene("forest", true)), "L2 Any L2b");
  EXPECT_EQ(ids(list->getMissionsForScene("forest", false)), "L2");
  EXPECT_EQ(ids(list->getMissionsForScene("", false)), "") << "an empty id names no scene";
  EXPECT_EQ(ids({list->getNextUncompletedMissionForScene("forest", true)}), "L2");
  list->missions[0]->setState(State::COMPLETED);
  EXPECT_EQ(ids({list->getNextUncompletedMissionForScene("forest", true)}), "Any");
  list->missions[1]->setState(State::REWARDED);
  EXPECT_EQ(ids({list->getNextUncompletedMissionForScene("forest", true)}), "L2b");
  EXPECT_EQ(list->getNextUncompletedMissionForScene("forest", false), nullptr);
}

// The list as the scene would hold it: its missions come from a resource of the content folder.
class MissionsResourceTest : public MissionsTest {
protected:
  void SetUp() override {
    MissionsTest::SetUp();
    content = std::filesystem::temp_directory_path() /
              ("tw_missions_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(content);
    std::filesystem::create_directories(content / "data");
    previousRoot = SceneBuilder::contentRoot();
    SceneBuilder::setContentRoot(content.string());
  }
  void TearDown() override {
    SceneBuilder::setContentRoot(previousRoot);
    std::filesystem::remove_all(content);
    MissionsTest::TearDown();
  }
  Missions* listFrom(const std::string& resource) {
    GameObject* g = GameObject::create("FixedMissions");
    g->setActive(false);
    auto* m = g->addComponent<Missions>();
    m->statePrefsId = states();
    m->missions = {mission("FromScene", {})};
    m->missionDefinitionJSONFile = resource;
    g->setActive(true);
    return m;
  }
  std::filesystem::path content;
  std::string previousRoot;
};

TEST_F(MissionsResourceTest, ListIsReadFromItsResource) {
  std::ofstream(content / "data" / "missions.json") << R"({"missions": [
    {"id": "Climb", "title": "Climb", "conditions": [{"key": "height", "condition": ">=", "value": 100}],
     "reward": {"target": {"name": "Stars", "type": "Commodity"}, "amount": 3}, "level": 2},
    {"id": "Collect", "conditions": [], "scene": "forest"}]})";
  Missions* list = listFrom("data/missions");
  ASSERT_EQ(ids(list->getAllMissions()), "Climb Collect");
  EXPECT_EQ(list->missions[0]->reward._commodity(), stars);
  EXPECT_EQ(list->missions[0]->level, 2);
  EXPECT_EQ(list->missions[1]->scene, "forest");
  list->missions[1]->setState(State::COMPLETED);
  EXPECT_TRUE(states().getJSONObject().deepEquals(*JSONNode::parse(R"({"Collect": 1})")))
      << "the read missions keep their states in the list's store";
}

TEST_F(MissionsResourceTest, MissingResourceIsLoggedAndTheSceneListStays) {
  std::ofstream(content / "data" / "broken.json") << "not json";
  for (const char* resource : {"data/none", "", "data/broken"}) {
    SCOPED_TRACE(resource);
    LogCapture log;
    Missions* list = listFrom(resource);
    EXPECT_TRUE(log.contains(LogLevel::Error, std::string("There is no content for FixedMissions JSON File: ") + resource));
    EXPECT_EQ(ids(list->getAllMissions()), "FromScene");
    Object::destroyImmediate(list->gameObject());
  }
}

}  // namespace
}  // namespace missionstest
