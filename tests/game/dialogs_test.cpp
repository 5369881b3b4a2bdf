// The shipped game's dialogs, played through scripted or recorded input in the running program:
// one question at a time with the game paused behind it, dialogs that wait their turn behind the
// open one, and the run that passes the last level telling so on its message and on the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "economy/Commodity.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "gameplay/camera/CustomCameraController.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "physics/character/CharacterManager.h"
#include "progression/challenges/TimedChallenges.h"
#include "progression/claim/ClaimValueDialog.h"
#include "gameplay/replay/ReplayThumbnail.h"
#include "progression/currency/XPDialog.h"
#include "ui/MessageBox.h"
#include "ui/marks/MarkAnimator.h"
#include "ui/ModalDialogs.h"
#include "support/ProgramSession.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class DialogSession : public ProgramSession {
protected:
  // Starts the program headless on a fresh data folder, playing `input` (a replay file).
  void start(const std::string& input) {
    Options options = sessionOptions();
    options.replay = input;
    options.frames = 100000;
    startProgram(options);
  }
  // Frames until a run report arrives, then one more.
  void untilReported(size_t count, double limitSeconds) {
    while (reports.size() < count && frame < int64_t(limitSeconds * 60)) frames(1);
    ASSERT_EQ(reports.size(), count) << "no run report by " << limitSeconds << " s";
    frames(1);
  }
  // Frames until the message box is open, at most `seconds`.
  bool untilBoxOpen(double seconds) {
    for (int i = 0; i < int(seconds * 60) && !MessageBox::i()->isOpen(); ++i) frames(1);
    return MessageBox::i()->isOpen();
  }
  static float coins() {
    auto* c = component<Commodity>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  static Vector3 petPosition() {
    CharacterManager* characters = CharacterManager::i();
    auto* pet = characters ? characters->getCharacter(0) : nullptr;
    return pet ? pet->gameObject()->transform()->position() : Vector3();
  }
};

// (The first start's sale announcement is closed with the back key before Play.)
// Three quick taps on pause open one question, and the backdrop takes the taps behind it; the
// pet stands still while it is open. The back key answers Stay and asks nothing more in that
// press; the next press asks again, and Leave ends the run with one report.
TEST_F(DialogSession, OneQuestionAtATimeWithTheGamePausedBehindIt) {
  start(script(R"(@screen 540x960
3.500000 key Escape down
3.600000 key Escape up
4.000000 270 300 down
4.100000 270 300 up
6.000000 495 915 down
6.050000 495 915 up
6.150000 495 915 down
6.200000 495 915 up
6.300000 495 915 down
6.350000 495 915 up
7.000000 key Escape down
7.100000 key Escape up
8.000000 key Escape down
8.100000 key Escape up
)"));
  until(5.5);
  GameManagerBase* manager = GameManagerBase::i();
  MessageBox* box = MessageBox::i();
  ASSERT_TRUE(manager && box);
  ASSERT_TRUE(manager->inGame) << "Play started a run";

  until(6.5);
  EXPECT_TRUE(manager->inCancelGameplayDialog);
  ASSERT_TRUE(box->isOpen());
  EXPECT_EQ(box->title->text(), "Leave the level?");
  EXPECT_TRUE(box->views.empty()) << "no question waits behind the open one";
  EXPECT_TRUE(active("UI/SafeArea/Backdrop"));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  const Vector3 held = petPosition();
  until(6.9);
  EXPECT_EQ(petPosition().y, held.y) << "the pet stands still behind the question";

  until(7.5);
  EXPECT_FALSE(box->isOpen()) << "Stay closed the question and the same press asked nothing";
  EXPECT_FALSE(manager->inCancelGameplayDialog);
  EXPECT_FALSE(active("UI/SafeArea/Backdrop"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(manager->inGame);

  until(8.5);
  ASSERT_TRUE(box->isOpen()) << "the next press asks again";
  EXPECT_TRUE(box->views.empty());
  box->OnCancelPressed();
  untilReported(1, 9.0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("\"result\":\"cancelled\""), std::string::npos) << reports[0];
  until(10.0);
  EXPECT_EQ(reports.size(), 1u);
}

// A won run of a fresh player ends with the claim dialog; the level-up its stars bring and the
// one-time energy notice asked for at the same moment wait behind it, and the first opens when
// the claimed coins have flown to the counter.
TEST_F(DialogSession, ADialogAskedForWhileAnotherIsOpenWaitsItsTurn) {
  start(std::string(TW_SOURCE_DIR) + "/tests/replays/level_1.replay");
  untilReported(1, 60);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_NE(reports[0].find("\"result\":\"success\""), std::string::npos) << reports[0];
  ClaimValueDialog* claim = ClaimValueDialog::i();
  MessageBox* box = MessageBox::i();
  ASSERT_TRUE(claim && box && ModalDialogs::hasInstance());
  EXPECT_TRUE(claim->gameObject()->activeSelf());
  EXPECT_FALSE(box->isOpen()) << "the energy notice does not open over the claim dialog";
  EXPECT_EQ(ModalDialogs::i()->_waitingCount(), 2u) << "the level-up and the energy notice";
  EXPECT_TRUE(active("UI/SafeArea/Backdrop"));

  claim->claim();
  EXPECT_FALSE(claim->gameObject()->activeSelf());
  ASSERT_TRUE(MarkAnimator::hasInstance());
  EXPECT_TRUE(MarkAnimator::i()->anyInFlight()) << "the claimed coins fly";
  EXPECT_FALSE(active("UI/SafeArea/XPDialog")) << "the level-up does not open across the flying coins";
  ASSERT_TRUE(untilActive("UI/SafeArea/XPDialog", 3)) << "the waiting level-up opens once the coins have landed";
  EXPECT_FALSE(MarkAnimator::i()->anyInFlight());
  EXPECT_FALSE(box->isOpen()) << "the notice waits for the level-up";
  component<XPDialog>("UI/SafeArea/XPDialog")->close();
  ASSERT_TRUE(untilBoxOpen(3)) << "the notice after the level-up";
  EXPECT_EQ(box->title->text(), "Energy");
  EXPECT_TRUE(active("UI/SafeArea/Backdrop"));
  box->OnOkPressed();
  // The first start's sale announcement waited out the run: the menu is up by now.
  EXPECT_TRUE(closeSaleAnnouncement());
  EXPECT_FALSE(active("UI/SafeArea/Backdrop"));
  EXPECT_FALSE(ModalDialogs::isAnyOpen());
}

// The recorded win of the last level, for a player who has passed every other level: the
// all-levels message has its words and comes first, the claim dialog and the level-up after it,
// and the menu then shows the level Play starts, the note that every level is passed, and the
// level from its foot rather than the sky where the run ended.
TEST_F(DialogSession, PassingTheLastLevelSaysSoAndTheMenuShowsIt) {
  start(std::string(TW_SOURCE_DIR) + "/tests/replays/level_16.replay");
  until(6);
  LevelManager* levels = LevelManager::i();
  ASSERT_TRUE(levels);
  const auto& list = levels->GetLevelsForDefaultGroup();
  ASSERT_GE(list.size(), 2u);
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    list[i]->OwnLevel();
    list[i]->PassLevel();
  }
  ASSERT_FALSE(levels->HasAllLevelsBeenPassed());
  // The day's challenges are done already, so that their boxes stay out of this order (the
  // challenges' own session walks them after a run).
  ASSERT_TRUE(TimedChallenges::i() && TimedChallenges::i()->hasChallenges());
  TimedChallenges::i()->skipAllChallenges();

  untilReported(1, 60);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_NE(reports[0].find("\"result\":\"success\""), std::string::npos) << reports[0];
  EXPECT_TRUE(levels->HasAllLevelsBeenPassed());
  MessageBox* box = MessageBox::i();
  ClaimValueDialog* claim = ClaimValueDialog::i();
  ASSERT_TRUE(box && claim);
  ASSERT_TRUE(box->isOpen());
  EXPECT_EQ(box->title->text(), "Every level passed!");
  ASSERT_TRUE(box->content.get());
  EXPECT_TRUE(box->content->gameObject()->activeSelf());
  EXPECT_NE(box->content->text().find("Play on"), std::string::npos) << box->content->text();
  EXPECT_FALSE(claim->gameObject()->activeSelf()) << "the claim dialog waits for the message";

  box->OnOkPressed();
  // The run's stars fly to the XP bar as marks; the claim waits for them to land.
  ASSERT_TRUE(untilActive("UI/SafeArea/ClaimDialog", 3));
  EXPECT_FALSE(active("UI/SafeArea/XPDialog"));
  EXPECT_TRUE(active("UI/SafeArea/ClaimDialog/Replay"));
  EXPECT_FALSE(active("UI/SafeArea/ClaimDialog/Replay/Watch")) << "no recording to watch on this platform";
  // The watch control's thumbnail is wired to its image and ratio, and shows with a recording.
  auto* thumb = component<ReplayThumbnail>("UI/SafeArea/ClaimDialog/Replay/Watch/ThumbnailFrame/Thumbnail");
  ASSERT_TRUE(thumb && thumb->image && thumb->aspectRatioFitter);
  EXPECT_EQ(thumb->aspectRatioFitter->rule, engine::RatioKeeper::RatioRule::InsideParent);
  claim->claim();
  // The three stars raised the level, and a fresh player's first run ends with the one-time
  // energy notice as well.
  ASSERT_TRUE(untilActive("UI/SafeArea/XPDialog", 3));
  EXPECT_FALSE(box->isOpen());
  component<XPDialog>("UI/SafeArea/XPDialog")->close();
  ASSERT_TRUE(untilBoxOpen(3));
  EXPECT_EQ(box->title->text(), "Energy");
  box->OnOkPressed();
  // The last level's first win gives a treasure chest, in its turn after the run's dialogs; the
  // back key opens it. Its two rewards' boxes follow the first start's sale announcement, which
  // waited out the run and then the chest.
  ASSERT_TRUE(untilActive("UI/SafeArea/ChestDialog", 3));
  const float beforeChest = coins();
  frames(30);
  press(engine::KeyCode::Escape);
  std::vector<std::string> titles;
  for (int i = 0; i < 6 && untilBoxOpen(3); ++i) {
    titles.push_back(box->title->text());
    box->OnOkPressed();
    frames(30);
  }
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_EQ(titles[0], "Welcome sale!");
  EXPECT_TRUE(titles[1].starts_with("You got ") && titles[1].ends_with(" coins!")) << titles[1];
  EXPECT_TRUE(titles[2].starts_with("You got ") && !titles[2].ends_with(" coins!")) << titles[2] << ": the outfit";
  EXPECT_GT(coins(), beforeChest);
  EXPECT_FALSE(ModalDialogs::isAnyOpen());
  EXPECT_TRUE(active("UI/SafeArea/MainMenu"));
  EXPECT_TRUE(active("UI/SafeArea/MainMenu/AllPassed"));
  auto* title = findObject("UI/SafeArea/MainMenu/LevelTitle")->getComponent<Text>();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Level 16: Tide Pools");
  CustomCameraController* camera = CustomCameraController::i();
  ASSERT_TRUE(camera);
  EXPECT_FLOAT_EQ(camera->transform()->position().y, camera->initialPos.y) << "the menu shows the level's foot";
}

// The program ends while the all-levels message is open and the claim dialog still waits behind
// it: the run's coins are the player's all the same, stored once, as the next start shows.
TEST_F(DialogSession, CoinsWaitingBehindTheLastLevelsMessageArePaidWhenTheProgramEnds) {
  start(std::string(TW_SOURCE_DIR) + "/tests/replays/level_16.replay");
  until(6);
  LevelManager* levels = LevelManager::i();
  ASSERT_TRUE(levels);
  const auto& list = levels->GetLevelsForDefaultGroup();
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    list[i]->OwnLevel();
    list[i]->PassLevel();
  }
  untilReported(1, 60);
  // Taken once the run is over: what the run paid at once is in, the claimed pick-ups are not.
  const float before = coins();
  ASSERT_NE(reports[0].find("\"result\":\"success\""), std::string::npos) << reports[0];
  const size_t at = reports[0].find("\"coins\":");
  ASSERT_NE(at, std::string::npos) << reports[0];
  const int won = std::stoi(reports[0].substr(at + 8));
  ASSERT_GT(won, 0);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  ASSERT_EQ(MessageBox::i()->title->text(), "Every level passed!");
  ASSERT_TRUE(ClaimValueDialog::i()->_unclaimed());
  EXPECT_FALSE(ClaimValueDialog::i()->gameObject()->activeSelf()) << "the claim dialog waits for the message";
  EXPECT_EQ(coins(), before) << "nothing is paid before the program ends";

  restart();
  ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
  EXPECT_EQ(coins(), before + won);
  EXPECT_TRUE(LevelManager::i()->HasAllLevelsBeenPassed());
  EXPECT_FALSE(ClaimValueDialog::i()->_unclaimed());
  frames(120);
  EXPECT_EQ(coins(), before + won) << "paid once";
}

// A player who has not passed every level sees the level Play starts and no such note.
TEST_F(DialogSession, TheMenuNamesTheLevelPlayStarts) {
  start(script("@screen 540x960\n"));
  until(5);
  EXPECT_TRUE(active("UI/SafeArea/MainMenu"));
  EXPECT_FALSE(active("UI/SafeArea/MainMenu/AllPassed"));
  auto* title = findObject("UI/SafeArea/MainMenu/LevelTitle")->getComponent<Text>();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Level 1: First Hops");
}

// On a phone taller than 9:16 the safe area leaves bands at the top and bottom; the menu's veil
// and the dialogs' backdrop still cover the whole screen, so no band shows undimmed.
TEST_F(DialogSession, TheVeilAndTheBackdropCoverATallScreen) {
  start(script("@screen 1080x2340\n"));
  until(5);
  for (const char* path : {"UI/SafeArea/MainMenu/Veil", "UI/SafeArea/Backdrop"}) {
    SCOPED_TRACE(path);
    GameObject* g = findObject(path);
    ASSERT_TRUE(g);
    auto* rect = g->getComponent<RectTransform>();
    ASSERT_TRUE(rect);
    Vector3 corners[4];
    rect->getWorldCorners(corners);
    EXPECT_LE(corners[0].x, 0);
    EXPECT_LE(corners[0].y, 0);
    EXPECT_GE(corners[2].x, 1080);
    EXPECT_GE(corners[2].y, 2340);
  }
}

}  // namespace
