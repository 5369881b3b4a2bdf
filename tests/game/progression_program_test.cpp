// Energy, achievements, experience and remote settings in the running program: leaving the app
// with energy missing schedules the energy-full notice at the time energy is full again; a run
// and an outfit bought in the wardrobe complete their achievements; the experience follows the
// stars a run earns, also for stars earned before it was kept, and a run that raises the level
// shows the level-up dialog and the menu's bar the new level; the remote settings in the data
// folder answer through the main scene's manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "contracts/Installed.h"
#include "contracts/Progression.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Prefs.h"
#include "engine/services/LocalNotificationService.h"
#include "engine/services/Services.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/LevelManager.h"
#include "progression/currency/XP.h"
#include "progression/currency/XPDialog.h"
#include "progression/energy/Energy.h"
#include "progression/achievements/AchievementManager.h"
#include "services/RemoteSettingsManager.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kEnergyFull = "Energy is full";

class ProgressionSession : public ProgramSession {
protected:
  void start() {
    Options options = sessionOptions();
    options.frames = 100000;
    startProgram(options);
  }
  bool toMenu() {
    if (!untilActive(kMenu, 15) || !closeSaleAnnouncement()) return false;
    frames(30);
    return true;
  }
  static Energy* energy() { return component<Energy>("Commodities/Energy"); }
  static XP* xp() { return component<XP>("Commodities/XP"); }
  // One run started from the menu's energy and ended at once, back on the menu with the run
  // price's one-time explanation closed.
  void playRun() {
    runAndEndAtOnce(kMenu);
    if (HasFatalFailure()) return;
    if (MessageBox::i()->isOpen() && MessageBox::i()->title->text() == "Energy") {
      press(KeyCode::Escape);
      frames(30);
    }
    ASSERT_FALSE(MessageBox::i()->isOpen());
  }
  // The app to the background and what the device is to show then.
  std::vector<PendingNotification> leave() {
    Input::queueFocus(false);
    frames(3);
    return Services::notifications()->pending();
  }
  void comeBack() {
    Input::queueFocus(true);
    frames(3);
  }
  static std::vector<PendingNotification> titled(const std::vector<PendingNotification>& all, const char* title) {
    std::vector<PendingNotification> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [title](const PendingNotification& p) { return p.notification.title == title; });
    return out;
  }
};

TEST_F(ProgressionSession, LeavingTheAppSchedulesTheEnergyFullNoticeOnlyWhileEnergyIsMissing) {
  start();
  ASSERT_TRUE(toMenu());
  Energy* e = energy();
  ASSERT_TRUE(e);
  const float max = e->_maxAmount();
  ASSERT_GE(max, 4);

  std::vector<PendingNotification> pending = leave();
  EXPECT_FALSE(pending.empty()) << "the batch ran (the sale's reminders)";
  EXPECT_TRUE(titled(pending, kEnergyFull).empty()) << "full energy needs no notice";
  comeBack();

  // A run takes one energy: full again after one recharge period of ten minutes.
  playRun();
  ASSERT_EQ(e->amount, max - 1);
  pending = titled(leave(), kEnergyFull);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.delaySeconds, 600);
  EXPECT_EQ(pending[0].notification.message, "Your wisp is rested and ready to bounce. Come and climb!");
  comeBack();
  EXPECT_TRUE(Services::notifications()->pending().empty()) << "cancelled on the way back";

  // Three missing: three periods; the last time's notice is not left over.
  e->amount = max - 3;
  e->amountChanged();
  pending = titled(leave(), kEnergyFull);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.delaySeconds, 1800);
  comeBack();
}

TEST_F(ProgressionSession, ARunAndABoughtOutfitCompleteTheirAchievements) {
  start();
  ASSERT_TRUE(toMenu());
  ASSERT_TRUE(AchievementManager::hasInstance());
  AchievementManager* manager = AchievementManager::i();
  manager->debug = true;
  auto completed = [](const LogCapture& log, const std::string& id) {
    return log.contains("AchivementManager: Achievement completed: " + id);
  };
  LogCapture log;
  playRun();
  EXPECT_TRUE(completed(log, "first_run")) << "checked at the run's end";
  EXPECT_FALSE(completed(log, "regular_climber"));
  EXPECT_FALSE(completed(log, "gold_pogo"));

  // The gold pogo bought in the wardrobe: its arrival in the inventory completes it.
  log.clear();
  tap(std::string(kMenu) + "/WardrobeButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/WardrobeScreen", 1));
  frames(30);
  EXPECT_FALSE(completed(log, "gold_pogo"));
  tap("UI/SafeArea/WardrobeScreen/Panel/Scroll/Viewport/Content/Pogo/Grid/pogo_gold/Get");
  frames(10);
  EXPECT_TRUE(completed(log, "gold_pogo"));
  EXPECT_FALSE(completed(log, "crowned"));

  struct Case {
    const char* id;
    bool complete;
  };
  const Case cases[] = {{"first_run", true},  {"regular_climber", false}, {"gold_pogo", true},
                        {"crowned", false},   {"wisp_summit", false},     {"hour_aloft", false}};
  ASSERT_EQ(manager->achievements.size(), std::size(cases));
  for (const Case& c : cases) {
    auto it = std::find_if(manager->achievements.begin(), manager->achievements.end(),
                           [&](const AchievementManager::Achievement& a) { return a.googlePlayId == c.id; });
    ASSERT_NE(it, manager->achievements.end()) << c.id;
    EXPECT_EQ(it->checkCompletion(), c.complete) << c.id;
  }
}

// The settings' Achievements button tells that no game service is connected, and the back key
// closes that note; the connect question opens over the menu after the fourth run only, and not
// again after the next launch.
TEST_F(ProgressionSession, AchievementsTellThePlayerTheyAreNotConnected) {
  start();
  ASSERT_TRUE(toMenu());
  tap(std::string(kMenu) + "/SettingsButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/SettingsScreen", 1));
  frames(40);
  tap("UI/SafeArea/SettingsScreen/Achievements");
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "Achievements");
  EXPECT_NE(MessageBox::i()->content->text().find("Not connected"), std::string::npos);
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_TRUE(active("UI/SafeArea/SettingsScreen")) << "the back key closed only the note";
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 2));
  frames(30);

  // Whether the connect question came over the menu after each run; every box or dialog on the
  // way is closed with the back key.
  auto asked = [&] {
    Energy* e = energy();
    if (!e) return false;
    e->amount = e->_maxAmount();
    e->amountChanged();
    runAndEndAtOnce(kMenu);
    bool seen = false;
    for (int guard = 0; guard < 8; ++guard) {
      for (int f = 0; f < 60 && !MessageBox::i()->isOpen() && !active("UI/SafeArea/RemoveAdsDialog"); ++f) frames(1);
      if (MessageBox::i()->isOpen()) {
        seen = seen || MessageBox::i()->title->text() == "Achievements";
      } else if (!active("UI/SafeArea/RemoveAdsDialog")) {
        break;
      }
      press(KeyCode::Escape);
      frames(30);
    }
    return seen;
  };
  std::vector<bool> runs;
  for (int run = 0; run < 5 && !HasFatalFailure(); ++run) runs.push_back(asked());
  EXPECT_EQ(runs, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(Prefs::getInt(AchievementManager::ASK_TO_CONNECT_KEY, 0), 1);

  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(60);
  EXPECT_FALSE(asked()) << "asked once per installation";
}

TEST_F(ProgressionSession, ExperienceFollowsTheStarsOfTheLevels) {
  Options options = sessionOptions();
  options.frames = 100000;
  options.replay = std::string(TW_SOURCE_DIR) + "/tests/replays/level_1.replay";  // a three-star win
  startProgram(options);
  for (int i = 0; i < 600 && !xp(); ++i) frames(1);
  ASSERT_TRUE(xp());
  EXPECT_EQ(xp()->amount, 0);
  for (int i = 0; i < 3000 && reports.empty(); ++i) frames(1);
  ASSERT_EQ(reports.size(), 1u) << "the run ended";
  ASSERT_NE(reports[0].find("\"stars\":3"), std::string::npos) << reports[0];
  frames(30);
  ASSERT_TRUE(LevelManager::i());
  EXPECT_EQ(LevelManager::i()->GetTotalStars(), 3);
  EXPECT_EQ(xp()->amount, 3);
  EXPECT_EQ(xp()->_currentLevel(), 2) << "three stars end the first level";
  EXPECT_EQ(contracts::get<contracts::Progression>()->xpLevel(), 2);

  // Stars earned while no experience was kept: the next launch makes up for them.
  xp()->amount = 0;
  xp()->amountChanged();
  frames(5);
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  EXPECT_EQ(xp()->amount, 3);
  EXPECT_EQ(contracts::get<contracts::Progression>()->xpLevel(), 2);
}

TEST_F(ProgressionSession, ARunThatRaisesTheLevelShowsTheLevelUpDialog) {
  const std::string dialog = "UI/SafeArea/XPDialog";
  const std::string bar = std::string(kMenu) + "/XPBar";
  Options options = sessionOptions();
  options.frames = 100000;
  options.replay = std::string(TW_SOURCE_DIR) + "/tests/replays/level_1.replay";  // a three-star win
  startProgram(options);
  ASSERT_TRUE(untilActive(kMenu, 15));
  EXPECT_FALSE(active(dialog.c_str())) << "no level-up on a fresh start";
  EXPECT_EQ(component<Text>((bar + "/Icon/Level").c_str())->text(), "1");
  for (int i = 0; i < 3000 && reports.empty(); ++i) frames(1);
  ASSERT_EQ(reports.size(), 1u) << "the run ended";
  ASSERT_TRUE(untilActive("UI/SafeArea/ClaimDialog", 5));
  EXPECT_FALSE(active(dialog.c_str())) << "the level-up waits for the claim";
  press(KeyCode::Escape);  // claims the coins
  ASSERT_TRUE(untilActive(dialog.c_str(), 5)) << "the level-up dialog after the run";
  auto* shown = component<XPDialog>(dialog.c_str());
  EXPECT_TRUE(shown->_advanceForm());
  EXPECT_EQ(shown->titleText->text(), "Level up!");
  EXPECT_EQ(shown->levelNumberText->text(), "2");
  EXPECT_TRUE(active((dialog + "/Effects").c_str()));
  EXPECT_FALSE(active((dialog + "/Rewards").c_str())) << "level 2 brings no items";
  EXPECT_EQ(xp()->_currentLevel(), 2);
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(active(dialog.c_str())) << "the back key closed it";
  ASSERT_TRUE(untilActive(kMenu, 10));
  EXPECT_EQ(component<Text>((bar + "/Icon/Level").c_str())->text(), "2");
  EXPECT_EQ(component<Text>((bar + "/Amount").c_str())->text(), "3");

  // The bar opens the info form with what the next level brings.
  while (MessageBox::i()->isOpen()) {
    press(KeyCode::Escape);
    frames(30);
  }
  tap(bar);
  ASSERT_TRUE(untilActive(dialog.c_str(), 2));
  EXPECT_FALSE(shown->_advanceForm());
  EXPECT_EQ(shown->titleText->text(), "Your level");
  EXPECT_NE(shown->infoText->text().find("Win 5 more stars"), std::string::npos) << shown->infoText->text();
  ASSERT_TRUE(active((dialog + "/Rewards").c_str()));
  EXPECT_EQ(component<Text>((dialog + "/Rewards/Grid/Tile/Title").c_str())->text(), "Amber glow");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(active(dialog.c_str()));

  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(30);
  EXPECT_EQ(xp()->_currentLevel(), 2) << "kept";
  EXPECT_EQ(component<Text>((bar + "/Icon/Level").c_str())->text(), "2");
  EXPECT_FALSE(active(dialog.c_str())) << "no level-up again at the restart";
}

TEST_F(ProgressionSession, TheRemoteSettingsInTheDataFolderAnswerThroughTheScenesManager) {
  Options options = sessionOptions();
  std::filesystem::create_directories(data);
  std::ofstream(data / "remote_settings.json") << R"({"greeting": "Hello from the server", "blank": ""})";
  startProgram(options);
  for (int i = 0; i < 600 && !RemoteSettingsManager::hasInstance(); ++i) frames(1);
  frames(2);
  ASSERT_TRUE(RemoteSettingsManager::hasInstance()) << "placed in the main scene";
  EXPECT_TRUE(RemoteSettingsManager::i()->updated);
  struct Case {
    const char* key;
    std::optional<std::string> value;
  };
  for (const Case& c : {Case{"greeting", "Hello from the server"}, Case{"blank", std::nullopt}, Case{"absent", std::nullopt}})
    EXPECT_EQ(RemoteSettingsManager::getRemoteStringValue(c.key), c.value) << c.key;
}

}  // namespace
