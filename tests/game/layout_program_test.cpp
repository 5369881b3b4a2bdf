// The shipped game's screens and dialogs walked by the layout check on a phone, a tall phone and
// a tablet: every screen the menu reaches, the store and the lists scrolled through, the prize
// wheel spinning and its prize, each kind of message box, a first run with its hint, the HUD in
// a level and in arcade, the continue offer, the claim dialog, the result panels and the menu
// after the runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "contracts/Installed.h"
#include "contracts/Rewards.h"
#include "economy/Commodity.h"
#include "economy/cashier/Cashier.h"
#include "economy/inventory/Inventory.h"
#include "economy/Currency.h"
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/ItemContainer.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Collider2D.h"
#include "engine/services/AdPresenter.h"
#include "engine/services/LocalAds.h"
#include "engine/services/PurchaseService.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "framework/data/JSONIO.h"
#include "framework/data/PrefsBundle.h"
#include "progression/crosspromo/CrossPromotionManager.h"
#include "support/TestHttpServer.h"
#include "gameplay/arcade/ArcadeScore.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/pickups/PickUp.h"
#include "physics/character/CharacterBase.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterManager.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/challenges/TimedChallenges.h"
#include "progression/challenges/TimedChallengesDialog.h"
#include "gameplay/stats/GameplayStats.h"
#include "progression/claim/ClaimValueDialog.h"
#include "progression/currency/XP.h"
#include "progression/energy/Energy.h"
#include "progression/powerups/Powerups.h"
#include "progression/sweepstakes/SweepstakeDisplay.h"
#include "progression/timed/TimedAccess.h"
#include "progression/tune/LeveledValueListing.h"
#include "progression/tune/TuneScreen.h"
#include "support/LayoutCheck.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"
#include "ui/ModalDialogs.h"
#include "ui/NotificationDelivery.h"
#include "ui/marks/MarkAnimator.h"
#include "ui/SettingsManager.h"
#include "ui/CrashReporter.h"
#include "ui/NetworkConnections.h"
#include "progression/referral/FriendInviteManager.h"
#include "progression/referral/ReferralInviteManager.h"
#include "progression/privacy/ConsentHandler.h"
#include "progression/privacy/PrivacyManager.h"
#include "progression/news/ServerNewsManager.h"

using namespace engine;

namespace {

const std::string kUI = "UI/SafeArea/";
const std::string kMenu = kUI + "MainMenu";

struct Shape {
  const char* name;
  const char* screen;
};

class LayoutWalk : public ProgramSession, public ::testing::WithParamInterface<Shape> {
protected:
  void SetUp() override {
    Options options = sessionOptions();
    options.frames = 100000;
    options.replay = script(std::string("@screen ") + GetParam().screen + "\n");
    startProgram(options);
    ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  }
  // The layout check of what is on screen now.
  void look(const std::string& screen) { layoutcheck::expectClean(std::string(GetParam().name) + ", " + screen); }

  bool boxShows(const std::string& title) {
    return MessageBox::i() && MessageBox::i()->isOpen() && MessageBox::i()->title->text() == title;
  }
  // The box with that title, once it slid in.
  bool untilBox(const std::string& title, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !boxShows(title); ++i) frames(1);
    frames(30);
    return boxShows(title);
  }
  // The open box answered with its first button, and the frames it takes to close.
  void closeBox() {
    ASSERT_TRUE(MessageBox::i()->isOpen());
    MessageBox::i()->OnOkPressed();
    frames(30);
  }
  void back(const std::string& to = kMenu) {
    press(KeyCode::Escape);
    ASSERT_TRUE(untilActive(to.c_str(), 2));
    frames(30);
  }
  // A screen opened by its menu button, after its parts slid in.
  void openFromMenu(const std::string& button, const std::string& screen) {
    tap(kMenu + "/" + button);
    ASSERT_TRUE(untilActive((kUI + screen).c_str(), 2)) << screen;
    frames(40);
  }
  // The list at `content` from its top to its foot, a view's height less a little at a time.
  void scrollThrough(const std::string& content, const std::string& screen) {
    auto* list = component<RectTransform>(content.c_str());
    ASSERT_TRUE(list && list->parentRect()) << content;
    const float view = list->parentRect()->rect().height;
    const float end = std::max(0.0f, list->rect().height - view);
    for (float at = 0;; at = std::min(end, at + view * 0.7f)) {
      list->setAnchoredPosition(Vector2(list->anchoredPosition().x, at));
      frames(5);
      look(screen + " scrolled to " + std::to_string(int(at)));
      if (at >= end) break;
    }
    list->setAnchoredPosition(Vector2(list->anchoredPosition().x, 0));
    frames(5);
  }
  static void refill() {
    auto* energy = component<Energy>("Commodities/Energy");
    ASSERT_TRUE(energy);
    energy->amount = energy->_maxAmount();
    energy->amountChanged();
  }
  static CharacterBase* pet() { return CharacterManager::i() ? CharacterManager::i()->getCharacter(0) : nullptr; }
  bool untilPet(double seconds) {
    for (int i = 0; i < int(seconds * 60) && !pet(); ++i) frames(1);
    return pet() != nullptr;
  }
  // The pet touches that many of the level's coins.
  static void pickUpCoins(int count) {
    ASSERT_TRUE(pet());
    auto* body = pet()->gameObject()->getComponent<Collider2D>();
    ASSERT_TRUE(body);
    for (PickUp* coin : findObjectsOfType<PickUp>()) {
      if (coin->id != "coin") continue;
      if (count-- <= 0) break;
      coin->onTriggerEnter2D(body);
    }
  }
  // A run of the level from the menu's Play, with the pet on its stick.
  void playLevel(const std::string& id) {
    refill();
    LevelManager* levels = LevelManager::i();
    Level* level = levels->GetLevelForId(id);
    ASSERT_TRUE(level) << id;
    if (levels->ActiveLevel() != level) {
      levels->LoadLevel(level);
      for (int i = 0; i < 300 && !(levels->LevelLoaded() && levels->ActiveLevel() == level); ++i) frames(1);
      frames(30);
    }
    tap(kMenu + "/Play");
    ASSERT_TRUE(untilPet(3)) << "Play started a run";
  }
  // The run failed: the pet fell from that height, high enough to be offered a continue.
  void fallFrom(float height) {
    auto* main = CharacterManager::i() ? CharacterManager::i()->getCharacter<CharacterMain>(0) : nullptr;
    ASSERT_TRUE(main);
    main->maxHeight = height;
    // Its last bounce was in the open, where a continue can put it back.
    CustomGameplayRunner* runner = CustomGameplayRunner::i();
    ASSERT_TRUE(runner);
    const Vector3 at = main->transform()->position();
    bool open = false;
    for (float dy = 1; dy < 8 && !open; dy += 0.5f)
      for (float dx : {0.0f, -1.0f, 1.0f, -2.0f, 2.0f})
        if (!runner->AnyObstaclesAt(at + Vector3(dx, dy, 0))) {
          runner->RegisterSafeLocation(at + Vector3(dx, dy, 0));
          open = true;
          break;
        }
    ASSERT_TRUE(open) << "no open place above the pet";
    main->setAsFailed();
  }
};

// The menus in the welcome sale and after it, the store, the lists and the settings; each kind
// of message box.
TEST_P(LayoutWalk, TheMenuAndItsScreens) {
  ASSERT_TRUE(untilBox("Welcome sale!", 3));
  look("the welcome sale's box");
  ASSERT_TRUE(closeSaleAnnouncement(0));
  frames(30);
  look("the menu before a run, in the sale");

  openFromMenu("StoreButton", "StoreScreen");
  scrollThrough(kUI + "StoreScreen/Panel/Scroll/Viewport/Content", "the store");
  // A purchase's box over the store.
  auto* energy = component<Energy>("Commodities/Energy");
  energy->amount = energy->_maxAmount() - 2;
  energy->amountChanged();
  tap(kUI + "StoreScreen/Panel/Scroll/Viewport/Content/Goods/Grid/StoreCommodity_0/Buy");
  ASSERT_TRUE(untilBox("Energy refill", 2));
  look("the box of a purchase in the store");
  closeBox();
  // What a real-money purchase that does not go through tells the player.
  auto* cashier = Cashier::i();
  ASSERT_TRUE(cashier);
  for (auto [result, title] : {std::pair{PurchaseResult::Failed, "Purchase failed"}, {PurchaseResult::Pending, "Payment pending"}}) {
    cashier->tellPurchaseResult("Bag of coins", result);
    ASSERT_TRUE(untilBox(title, 1));
    look(std::string("the box of a purchase: ") + title);
    closeBox();
  }
  back();

  openFromMenu("WardrobeButton", "WardrobeScreen");
  scrollThrough(kUI + "WardrobeScreen/Panel/Scroll/Viewport/Content", "the wardrobe");
  // Back at the top, the red cap's description.
  auto* wardrobe = component<RectTransform>((kUI + "WardrobeScreen/Panel/Scroll/Viewport/Content").c_str());
  wardrobe->setAnchoredPosition(Vector2(wardrobe->anchoredPosition().x, 0));
  frames(2);
  tap(kUI + "WardrobeScreen/Panel/Scroll/Viewport/Content/Top/Grid/top_cap/Info");
  ASSERT_TRUE(untilBox("Red cap", 1));
  look("an outfit's description");
  closeBox();
  // The classic pogo's upgrade screen: idle, with a step under way, its skip asking again, and
  // the one-at-a-time box. The step is cancelled and the coins are as before after.
  auto* purse = component<Commodity>("Commodities/Coins");
  const float coinsBefore = purse->_amount();
  purse->add(100, false, false);
  tap(kUI + "WardrobeScreen/Panel/Scroll/Viewport/Content/Pogo/Grid/pogo_classic/Tune");
  ASSERT_TRUE(untilActive((kUI + "TuneScreen").c_str(), 2));
  frames(30);
  look("the pogo's upgrade screen");
  tap(kUI + "TuneScreen/Rows/bounce/Upgrade");
  frames(60);
  look("the pogo's upgrade screen with a step under way");
  tap(kUI + "TuneScreen/Rows/bounce/Timer/Skip");
  look("the upgrade's skip asking again");
  component<LeveledValueListing>((kUI + "TuneScreen/Rows/boost").c_str())->startUpgrade();
  ASSERT_TRUE(untilBox("One at a time", 1));
  look("the upgrade limit's box");
  closeBox();
  LeveledValue* spring = component<LeveledValueListing>((kUI + "TuneScreen/Rows/bounce").c_str())->leveledValue;
  spring->runningTimer->cancel();
  // The spring two levels ahead (shown only, not stored): its row waits for the head guard.
  spring->valueIndex = 2;
  TuneScreen::i()->updateListings();
  frames(2);
  ASSERT_TRUE(active((kUI + "TuneScreen/Rows/bounce/Imbalance").c_str()));
  look("the upgrade's imbalance notice");
  spring->valueIndex = 0;
  purse->dec(purse->_amount() - coinsBefore, false);
  back(kUI + "WardrobeScreen");
  back();

  openFromMenu("CollectionsButton", "CollectionScreen");
  const std::string sets = kUI + "CollectionScreen/Panel/Scroll/Viewport/Content";
  scrollThrough(sets, "the collections");
  tap(sets + "/set_meadow/RewardInfo/Rewards/reward_pogo_twig");
  ASSERT_TRUE(untilBox("Twig pogo", 1));
  look("a locked reward's note");
  closeBox();
  // The meadow's parts given: the reward's box over the screen, then the screen with it.
  for (auto [inventory, id] : {std::pair{"Items/TopInventory", "top_leaf"}, {"Items/BodyInventory", "body_lime"}}) {
    auto* inv = component<Inventory>(inventory);
    ASSERT_TRUE(inv && inv->add(inv->_referenceCatalog()->getItemWithId(id))) << id;
  }
  ASSERT_TRUE(untilBox("Set complete!", 2));
  look("the reward of a complete set");
  closeBox();
  look("the collections with a reward");
  back();

  openFromMenu("CoinCounter", "WalletScreen");
  look("the wallet");
  back();

  tap(kMenu + "/LevelTitle/LevelHelp");
  for (int i = 0; i < 60 && !MessageBox::i()->isOpen(); ++i) frames(1);
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  look("the level's hint");
  closeBox();

  openFromMenu("LevelsButton", "LevelListScreen");
  scrollThrough(kUI + "LevelListScreen/Scroll/Viewport/Content", "the level list");
  back();

  openFromMenu("SettingsButton", "SettingsScreen");
  look("the settings");
  tap(kUI + "SettingsScreen/Rate");
  ASSERT_TRUE(untilActive((kUI + "RatingDialog").c_str(), 1));
  frames(30);
  look("the rating's stars");
  tap(kUI + "RatingDialog/Stars/Star5");
  frames(10);
  look("the rating's store question");
  press(KeyCode::Escape);
  frames(20);
  tap(kUI + "SettingsScreen/Rate");
  ASSERT_TRUE(untilActive((kUI + "RatingDialog").c_str(), 1));
  frames(30);
  tap(kUI + "RatingDialog/Stars/Star2");
  ASSERT_TRUE(untilBox("Thank you", 1));
  look("the rating's thank-you");
  closeBox();
  NotificationDelivery::i()->askForNotifyPermission.open();
  ASSERT_TRUE(untilBox("Reminders?", 1));
  look("the notification permission question");
  closeBox();
  tap(kUI + "SettingsScreen/Achievements");
  ASSERT_TRUE(untilBox("Achievements", 1));
  look("the achievements' not-connected note");
  closeBox();
  back();
  // The connect question, which opens over the menu after the fourth run.
  AchievementManager::i()->askToConnectInfo.open();
  ASSERT_TRUE(untilBox("Achievements", 1));
  look("the achievements' connect question");
  closeBox();

  // The free chest, its boxes, and its day's wait in its place on the menu.
  tap(kMenu + "/FreeChest/Ready");
  ASSERT_TRUE(untilActive((kUI + "ChestDialog").c_str(), 2));
  frames(30);
  look("the free chest");
  press(KeyCode::Escape);
  for (const char* reward : {"coins", "outfit"}) {
    for (int f = 0; f < 180 && !MessageBox::i()->isOpen(); ++f) frames(1);
    ASSERT_TRUE(MessageBox::i()->isOpen()) << reward;
    frames(30);
    for (int f = 0; f < 180 && MarkAnimator::i()->anyInFlight(); ++f) frames(1);
    look(std::string("the chest's box of its ") + reward);
    closeBox();
  }
  ASSERT_TRUE(active((kMenu + "/FreeChest/Wait").c_str()));
  look("the menu with the free chest's wait");

  // The daily gift: its day's wait, then its wait skipped: the claim box opens over the menu by
  // itself, the back key leaves the gift on its button, and its claim shows the outfit received.
  ASSERT_TRUE(active((kMenu + "/DailyGift/Wait").c_str()));
  look("the menu with the daily gift's wait");
  component<TimedAccess>("DailyReward/Gate")->CheatSkipTimer();
  ASSERT_TRUE(untilBox("Your daily gift", 3));
  look("the daily gift's claim box");
  press(KeyCode::Escape);
  frames(30);
  ASSERT_TRUE(active((kMenu + "/DailyGift/Claim").c_str()));
  look("the menu with a daily gift to claim");
  tap(kMenu + "/DailyGift/Claim");
  ASSERT_TRUE(untilBox("Your daily gift", 2));
  tap(kUI + "MessageBox/Buttons/Custom/Button1");
  for (int f = 0; f < 60 && !(MessageBox::i()->isOpen() && !boxShows("Your daily gift")); ++f) frames(1);
  frames(30);
  look("the daily gift received");
  // The outfit may complete a collection set, whose box follows.
  for (int guard = 0; guard < 5 && MessageBox::i()->isOpen(); ++guard) closeBox();

  // The prize wheel idle, spinning and with the boxes of its prizes: the draw fixed on the first
  // cell (an outfit), then on the last (coins, with the offer to double them, which the back key
  // declines).
  auto* wallet = component<Currency>("Commodities/Coins");
  auto* wheel = component<SweepstakeDisplay>((kUI + "WheelScreen/Wheel").c_str());
  ASSERT_TRUE(wallet && wheel);
  wallet->add(250, false, false);
  openFromMenu("WheelButton", "WheelScreen");
  look("the prize wheel");
  for (float draw : {0.0f, 1.0f}) {
    const std::string prize = draw == 0 ? "an outfit" : "coins";
    wheel->winContainerSelector.uniformValue = [draw] { return draw; };
    tap(kUI + "WheelScreen/Spin");
    frames(40);
    look("the prize wheel spinning for " + prize);
    for (int i = 0; i < 8 * 60 && !MessageBox::i()->isOpen(); ++i) frames(1);
    frames(120);  // coins won have flown to the counter
    ASSERT_TRUE(MessageBox::i()->isOpen()) << prize;
    ASSERT_EQ(MessageBox::i()->title->text().rfind("You got", 0), 0u) << MessageBox::i()->title->text();
    look("the prize wheel's box of " + prize);
    while (MessageBox::i()->isOpen()) {
      press(KeyCode::Escape);
      frames(30);
    }
  }
  wheel->winContainerSelector.uniformValue = nullptr;
  // The free spin taken: its countdown, with a video to bring it nearer.
  auto* freeSpin = component<TimedAccess>("PrizeWheel/FreeSpinGate");
  ASSERT_TRUE(freeSpin);
  freeSpin->startTiming();
  frames(30);
  ASSERT_TRUE(active((kUI + "WheelScreen/FreeSpin/Wait/Watch").c_str()));
  look("the prize wheel's next free spin, with a video to bring it nearer");
  back();

  // The boxes of each kind the game opens: a question, a yes-or-no, a note with the shop's way out.
  auto* settings = component<SettingsManager>("Settings");
  ASSERT_TRUE(settings);
  settings->askToChangeToLowQualityMessage.open();
  ASSERT_TRUE(untilBox("Lower the detail?", 1));
  look("the yes-or-no box");
  closeBox();
  auto* coins = component<Currency>("Commodities/Coins");
  ASSERT_TRUE(coins);
  coins->notEnoughtMessage.open();
  ASSERT_TRUE(untilBox("Not enough coins", 1));
  look("the ok-or-cancel box");
  closeBox();
  settings->safeModeInfoMessage.open();
  ASSERT_TRUE(untilBox("Safe mode", 1));
  look("the note box");
  closeBox();
  // Every other row of the box, with labels as long as the game gives them.
  using Type = MessageBox::Type;
  const struct {
    Type type;
    std::vector<std::string> labels;
  } rows[] = {{Type::OK_CANCEL, {}},
              {Type::YES_LATER, {}},
              {Type::INPUT, {}},
              {Type::CUSTOM, {"Red", "Green", "Blue"}},
              {Type::CUSTOM, {"Stay", "Leave"}},
              {Type::CONTINUE_CANCEL_INVERT, {}},
              {Type::CUSTOM_OK, {"Claim"}},
              {Type::CUSTOM_LONG, {"Watch a video", "Pay 50 coins", "No thanks"}}};
  for (const auto& row : rows) {
    MessageBoxView view;
    view.boxType = row.type;
    view.title = "A question";
    view.content = "Which one shall it be?";
    view.customButtons = row.labels;
    view.open();
    ASSERT_TRUE(untilBox("A question", 1)) << int(row.type);
    look("the box of kind " + std::to_string(int(row.type)) + " with " + std::to_string(row.labels.size()) + " labels");
    closeBox();
  }

  // Two hours on, the welcome sale is over and its tag gone.
  program->engine().virtualClock()->advance(2 * 3600 + 60);
  frames(120);
  while (MessageBox::i()->isOpen()) closeBox();
  ASSERT_FALSE(active((kMenu + "/StoreButton/CampaignBanner").c_str()));
  look("the menu after the sale");
}

// The capsule machine: its daily spin waiting in the globe, the globe blowing its balls, the
// prize's box, the drum cooling down until the next free spin, and a paid spin with its capsule
// in the chute.
TEST_P(LayoutWalk, TheCapsuleMachine) {
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  openFromMenu("GachaButton", "GachaScreen");
  frames(3 * 60);
  // The daily spin shows in the globe, full of its balls, with the drum hidden.
  ASSERT_FALSE(active((kUI + "GachaScreen/Machine/DrumLook").c_str()));
  GameObject* globeBalls = engine::findObject(kUI + "GachaScreen/Machine/Globe/Look/Balls");
  ASSERT_TRUE(globeBalls && globeBalls->childCount() > 0);
  look("the capsule machine with its daily spin");
  tap(kUI + "GachaScreen/Controls/Daily/Spin");
  frames(30);
  look("the globe's balls blown about in the daily spin");
  for (int i = 0; i < 4 * 60 && !MessageBox::i()->isOpen(); ++i) frames(1);
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  look("the daily spin's prize");
  closeBox();
  frames(4 * 60);
  look("the capsule machine cooling down");
  tap(kUI + "GachaScreen/Controls/Paid/Spin");
  frames(75);
  look("a paid spin's capsule");
  for (int i = 0; i < 3 * 60 && !MessageBox::i()->isOpen(); ++i) frames(1);
  closeBox();
  // An amount's box offers the doubling, and its Yes opens the doubled box after it.
  for (int i = 0; i < 3 && MessageBox::i()->isOpen(); ++i) closeBox();
  back();
}

// A first run: its hint and title, the HUD, the cancel question, a black hole's restart, the
// continue offer and the way back to the menu with the energy note.
TEST_P(LayoutWalk, AFirstRunAndItsEnd) {
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  tap(kMenu + "/Play");
  ASSERT_TRUE(untilPet(3));
  frames(40);
  ASSERT_TRUE(active("UI/SafeArea/Gameplay/TutorialPages/SteerTutorial"));
  look("the first run's start with its hint");
  // The finger steers; the hint goes.
  drag({270, 300}, {200, 300});
  frames(60);
  look("the HUD in a level");

  press(KeyCode::Escape);
  ASSERT_TRUE(untilBox("Leave the level?", 1));
  look("the cancel question over a run");
  closeBox();  // stay

  // A black hole swallows the pet: the run starts again at once and its price is told.
  GameManagerBase* game = GameManagerBase::i();
  game->autoContinue = true;
  fallFrom(2);
  for (int i = 0; i < 180 && !active("UI/SafeArea/Banner"); ++i) frames(1);
  ASSERT_TRUE(active("UI/SafeArea/Banner"));
  frames(20);
  look("the black hole's banner over the HUD");
  frames(300);

  ASSERT_TRUE(untilPet(3));
  fallFrom(12.5f);
  ASSERT_TRUE(untilActive("UI/SafeArea/ContinueDialog", 3));
  frames(30);
  // Before the ad's request answers the offer shows as it does with no ad at all.
  ASSERT_FALSE(active("UI/SafeArea/ContinueDialog/Watch"));
  look("the continue offer without an ad to watch");
  ASSERT_TRUE(untilActive("UI/SafeArea/ContinueDialog/Watch", 3));
  frames(5);
  look("the continue offer with an ad to watch");
  // Short of coins, the coins' question opens over the offer; Later goes back to it.
  auto* wallet = component<Currency>("Commodities/Coins");
  const float had = wallet->amount;
  wallet->amount = 0;
  wallet->amountChanged();
  tap(kUI + "ContinueDialog/Continue");
  ASSERT_TRUE(untilBox("Not enough coins", 1));
  look("the coins' question over the continue offer");
  press(KeyCode::Escape);
  frames(30);
  wallet->amount = had;
  wallet->amountChanged();
  tap(kUI + "ContinueDialog/Exit");
  ASSERT_TRUE(untilBox("Energy", 3));
  look("the energy note after the first run");
  closeBox();
  look("the menu after a run");
}

// Arcade runs: the score HUD and its popups, a continue and what shows after it, the result
// panel with its records and the menu after it.
TEST_P(LayoutWalk, ArcadeRunsAndTheirEnd) {
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  refill();
  tap(kMenu + "/ArcadeButton");
  ASSERT_TRUE(untilPet(3));
  frames(60);
  ASSERT_TRUE(ArcadeScore::hasInstance());
  ArcadeScore::i()->reportScoreEvent("Flip");
  frames(10);
  look("an arcade run's score popup");

  fallFrom(31.2f);
  ASSERT_TRUE(untilActive("UI/SafeArea/ContinueDialog", 3));
  frames(30);
  look("the continue offer in arcade");
  tap(kUI + "ContinueDialog/Continue");
  for (int i = 0; i < 120 && !active("UI/SafeArea/Gameplay/Hud/PrepareContinueInfo"); ++i) frames(1);
  look("getting ready after a continue");
  ASSERT_TRUE(untilActive("UI/SafeArea/Gameplay/Hud/ContinuedInfo", 5));
  frames(10);
  look("going on after a continue");
  frames(120);
  EXPECT_FALSE(active("UI/SafeArea/Gameplay/Hud/ContinuedInfo")) << "\"Go!\" shows for a moment";
  until(double(frame) / 60 + 4);
  ArcadeScore::i()->reportScoreEvent("Flip");
  frames(20);
  ArcadeScore::i()->reportScoreEvent("Star");
  frames(10);
  ASSERT_TRUE(active("UI/SafeArea/Gameplay/Hud/Arcade/Popup/Streak"));
  look("tricks in a row seconds after a continue");

  fallFrom(57.49f);
  ASSERT_TRUE(untilActive("UI/SafeArea/ContinueDialog", 3));
  frames(30);
  tap(kUI + "ContinueDialog/Exit");
  ASSERT_TRUE(untilActive("UI/SafeArea/ArcadeResult", 3));
  frames(40);
  look("the arcade run's result");
  // One panel at a time: the result first, with the climb as a player reads a height, then the
  // one box of the new records, then the first run's energy note.
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_EQ(text(kUI + "ArcadeResult/Climb/Value"), "57 m");
  tap(kUI + "ArcadeResult/Close");
  ASSERT_TRUE(untilBox("New record!", 1));
  look("the box of the new records");
  closeBox();
  // The day's challenges that the climb met, each told in its box.
  for (int i = 0; i < TimedChallenges::i()->getAmountOfCompletedChallenges(); ++i) {
    ASSERT_TRUE(untilBox("Challenge complete!", 1));
    look("a challenge met by the arcade run");
    closeBox();
  }
  ASSERT_TRUE(untilBox("Energy", 1));
  closeBox();
  EXPECT_FALSE(ModalDialogs::isAnyOpen()) << "no second box for the climb";
  frames(60);
  look("the menu after an arcade run");
  EXPECT_EQ(text(kMenu + "/ArcadeBest/Shown/Value"), "57 m");
}

// The XP bar's dialog in its three forms: the info with the next level's items, a level-up with
// the items it brings, and the last level.
TEST_P(LayoutWalk, TheXPDialogsForms) {
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  XP* xp = XP::i();
  tap(kMenu + "/XPBar");
  ASSERT_TRUE(untilActive("UI/SafeArea/XPDialog", 2));
  frames(30);
  look("the XP info");
  press(KeyCode::Escape);
  frames(30);
  ASSERT_FALSE(active("UI/SafeArea/XPDialog"));
  xp->add(8 - xp->amount, true, false);  // to level 3, which brings an outfit
  ASSERT_TRUE(untilActive("UI/SafeArea/XPDialog", 2));
  frames(30);
  look("the level-up with its items");
  press(KeyCode::Escape);
  frames(30);
  xp->amount = xp->levelLimits[xp->levelLimits.size() - 2];
  xp->amountChanged();
  xp->currentLevel = xp->calculateCurrentLevel();
  tap(kMenu + "/XPBar");
  ASSERT_TRUE(untilActive("UI/SafeArea/XPDialog", 2));
  frames(30);
  look("the XP at the last level");
  press(KeyCode::Escape);
  frames(30);
  look("the menu with the XP bar");
}

// The last level won with coins: the all-levels message, the claim dialog, the box after it
// and the menu of a player who has passed every level.
TEST_P(LayoutWalk, TheLastLevelWonAndItsCoinsClaimed) {
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  LevelManager* levels = LevelManager::i();
  const auto& list = levels->GetLevelsForDefaultGroup();
  ASSERT_GE(list.size(), 2u);
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    list[i]->OwnLevel();
    list[i]->PassLevel();
  }
  list.back()->OwnLevel();
  playLevel(list.back()->Id());
  frames(60);
  pickUpCoins(6);
  pet()->setAsSuccess();
  ASSERT_TRUE(untilBox("Every level passed!", 5));
  look("the all-levels message");
  closeBox();
  ASSERT_TRUE(untilActive("UI/SafeArea/ClaimDialog", 2));
  frames(30);
  look("the claim dialog");
  for (int i = 0; i < 180 && !active("UI/SafeArea/ClaimDialog/Double") && !active("UI/SafeArea/ClaimDialog/Triple"); ++i)
    frames(1);
  ASSERT_TRUE(active("UI/SafeArea/ClaimDialog/Double") || active("UI/SafeArea/ClaimDialog/Triple"));
  frames(5);
  look("the claim dialog with an ad to watch");
  ClaimValueDialog::i()->claim();
  // The last level's first win gives a treasure chest, in its turn after the claim; the boxes
  // after the claim and the chest's rewards follow it.
  ASSERT_TRUE(untilActive("UI/SafeArea/ChestDialog", 3));
  frames(30);
  look("the treasure chest");
  press(KeyCode::Escape);
  std::vector<std::string> rewards;
  for (int i = 0; i < 8; ++i) {
    for (int f = 0; f < 180 && !MessageBox::i()->isOpen(); ++f) frames(1);
    if (!MessageBox::i()->isOpen()) break;
    frames(30);
    // The chest's coins fly to the counter first.
    for (int f = 0; f < 180 && MarkAnimator::i()->anyInFlight(); ++f) frames(1);
    const std::string title = MessageBox::i()->title->text();
    look("the box after a claim: " + title);
    if (title.starts_with("You got ")) rewards.push_back(title.ends_with(" coins!") ? "coins" : "outfit");
    closeBox();
  }
  EXPECT_EQ(rewards, (std::vector<std::string>{"coins", "outfit"}));
  frames(60);
  look("the menu when every level is passed");
}

// The container opener's boxes: the question before a priced opening, an outfit received, a
// coin reward with the offer to double it and the doubled reward.
TEST_P(LayoutWalk, TheContainerOpenersBoxes) {
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  contracts::Rewards* rewards = contracts::get<contracts::Rewards>();
  ASSERT_TRUE(rewards);
  auto cap = std::make_shared<ItemContainer>();
  cap->setContent("top_cap", component<Catalog>("Items/TopCatalog"), component<Inventory>("Items/TopInventory"));
  cap->_price(std::make_shared<CommodityValue>(component<Commodity>("Commodities/Coins"), 10));
  ASSERT_TRUE(rewards->askToOpen(cap, {}));
  ASSERT_TRUE(untilBox("Open the box?", 1));
  look("the question before opening a box");
  closeBox();
  ASSERT_TRUE(untilBox("You got Red cap!", 1));
  look("an outfit received from a box");
  closeBox();

  auto coins = std::make_shared<CommodityValueContainer>(
      std::make_shared<CommodityValue>(component<Commodity>("Commodities/Coins"), 50));
  coins->setCanBeDoubled(true);
  ASSERT_TRUE(rewards->askToOpen(coins, {}));
  ASSERT_TRUE(untilBox("Open the box?", 1));
  closeBox();
  ASSERT_TRUE(untilBox("You got 50 coins!", 1));
  look("coins received with the offer to double them");
  closeBox();
  ASSERT_TRUE(untilBox("Doubled!", 1));
  look("the doubled coins");
  closeBox();
}

// The daily challenges: the screen with its set, a completed challenge's box and the screen
// with its claim, a skip's banner, all done with the final reward, the final reward's chest and
// its info, and the screen without a set.
TEST_P(LayoutWalk, TheDailyChallenges) {
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  TimedChallenges* challenges = TimedChallenges::i();
  ASSERT_TRUE(challenges && challenges->getCurrentChallengeAmount() == 3);
  look("the menu with the challenges' badge");
  openFromMenu("ChallengesButton", "ChallengesScreen");
  look("the daily challenges");
  auto* dialog = component<TimedChallengesDialog>((kUI + "ChallengesScreen").c_str());
  ASSERT_TRUE(dialog);
  const auto set = challenges->getCurrentChallenges();
  // A completed challenge told in its box, then waiting for its claim.
  challenges->autoClaimRewards = false;
  challenges->setAsCompleted(set[0], true, true);
  challenges->autoClaimRewards = true;
  ASSERT_TRUE(untilBox("Challenge complete!", 1));
  look("a completed challenge's box");
  closeBox();
  dialog->rebuild();
  frames(5);
  look("a challenge waiting for its claim");
  tap(kUI + "ChallengesScreen/Rows/TIMED_CHALLENGE_1/Claim");
  ASSERT_TRUE(untilBox("Reward claimed", 1));
  look("a claimed challenge's box");
  closeBox();
  component<Commodity>("Commodities/Coins")->add(500, false, false);
  tap(kUI + "ChallengesScreen/Rows/TIMED_CHALLENGE_2/Skip");
  frames(20);
  look("a skipped challenge's banner");
  frames(4 * 60);
  tap(kUI + "ChallengesScreen/Rows/TIMED_CHALLENGE_3/Skip");
  frames(4 * 60);
  look("all challenges done, the final reward waiting");
  tap(kUI + "ChallengesScreen/FinalReward/Open");
  ASSERT_TRUE(untilActive((kUI + "ChestDialog").c_str(), 1));
  frames(30);
  look("the final reward's chest");
  tap(kUI + "ChestDialog/Open");
  for (int i = 0; i < 5 * 60 && !MessageBox::i()->isOpen(); ++i) frames(1);
  frames(30);
  look("the final reward received");
  for (int i = 0; i < 3 && MessageBox::i()->isOpen(); ++i) closeBox();
  look("all challenges done and the final reward claimed");
  challenges->currentMissions.reset();
  dialog->rebuild();
  frames(5);
  look("no challenges");
  back();
}

// The final reward's info before all challenges are done.
TEST_P(LayoutWalk, TheFinalRewardsInfo) {
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  openFromMenu("ChallengesButton", "ChallengesScreen");
  tap(kUI + "ChallengesScreen/FinalReward/NotYet/Info");
  ASSERT_TRUE(untilBox("Final reward", 1));
  look("the final reward's info");
  closeBox();
  back();
}

// The powerups: the paid offer in the level list and its question, a bought powerup's offer
// to start and its confirmation, the store with it running and the HUD counting it down.
TEST_P(LayoutWalk, APowerupFromTheOfferTheStoreAndTheHud) {
  ASSERT_TRUE(closeSaleAnnouncement(3));
  frames(30);
  auto* wallet = component<Currency>("Commodities/Coins");
  wallet->amount = 500;
  wallet->amountChanged();
  component<GameplayStats>("Game")->totalGameplays = 1;  // the offer waits for a first run
  openFromMenu("LevelsButton", "LevelListScreen");
  ASSERT_TRUE(active((kUI + "LevelListScreen/PowerupOffer/Panel").c_str()));
  look("the level list with a powerup offer");
  const std::string offered = text(kUI + "LevelListScreen/PowerupOffer/Panel/Name");
  tap(kUI + "LevelListScreen/PowerupOffer/Panel");
  ASSERT_TRUE(untilBox("Start " + offered + "?", 1));
  look("the question of the powerup offer");
  press(KeyCode::Escape);
  frames(30);
  back();

  openFromMenu("StoreButton", "StoreScreen");
  const std::string tile = kUI + "StoreScreen/Panel/Scroll/Viewport/Content/Goods/Grid/coin_magnet";
  // The list scrolled until the tile is well inside the view, as a finger would.
  auto* list = component<RectTransform>((kUI + "StoreScreen/Panel/Scroll/Viewport/Content").c_str());
  GameObject* buy = findObject(tile + "/Buy");
  ASSERT_TRUE(list && buy);
  for (float at = 0; at < 6000; at += 100) {
    list->setAnchoredPosition(Vector2(0, at));
    frames(2);
    const float y = Canvas::findFor(buy)->worldToScreen(buy->transform()->position()).y;
    if (y > 250 && y < 700) break;
  }
  tap(tile + "/Buy");
  ASSERT_TRUE(untilBox("Coin magnet", 2));
  closeBox();
  ASSERT_TRUE(untilBox("Start Coin magnet now?", 1));
  look("the offer to start a bought powerup");
  closeBox();
  ASSERT_TRUE(untilBox("Coin magnet is on!", 1));
  look("a powerup's start");
  closeBox();
  // A second one kept for later: its tile offers to start it.
  tap(kUI + "StoreScreen/Panel/Scroll/Viewport/Content/Goods/Grid/double_coins/Buy");
  ASSERT_TRUE(untilBox("Double coins", 2));
  closeBox();
  ASSERT_TRUE(untilBox("Start Double coins now?", 1));
  MessageBox::i()->OnCancelPressed();
  frames(70);
  ASSERT_TRUE(active((kUI + "StoreScreen/Panel/Scroll/Viewport/Content/Goods/Grid/double_coins/Use").c_str()));
  scrollThrough(kUI + "StoreScreen/Panel/Scroll/Viewport/Content", "the store with a powerup running and one kept");
  // The notice for one received while the same one runs.
  Powerups::i()->runAskToStartPowerupAfterReceiving(Powerups::i()->_catalog()->getItemWithId("coin_magnet"));
  ASSERT_TRUE(untilBox("Coin magnet is already on", 1));
  look("the notice of a powerup received while it runs");
  closeBox();
  back();

  refill();
  tap(kMenu + "/Play");
  ASSERT_TRUE(untilPet(3));
  frames(70);
  ASSERT_TRUE(active("UI/SafeArea/Gameplay/Hud/Powerup/Running"));
  look("the HUD with a powerup running");
}

// The ad network's own pages: each ad of its settings before and after its countdown, the
// banner over the menu, the offer wall and the network's test page.
TEST_P(LayoutWalk, TheAdNetworksPages) {
  auto* ads = dynamic_cast<LocalAds*>(Services::ads());
  AdPresenter* pages = AdPresenter::installed();
  ASSERT_TRUE(ads && pages);
  ASSERT_FALSE(ads->units().empty());
  ASSERT_TRUE(untilBox("Welcome sale!", 3));
  closeBox();
  for (const LocalAds::Unit& unit : ads->units()) {
    AdPage page = unit.page;
    if (unit.format == AdFormat::Banner) {
      pages->showBanner(page);
      frames(5);
      look("the banner " + unit.id + " over the menu");
      pages->hideBanner();
      continue;
    }
    std::optional<AdOutcome> answer;
    pages->presentAd(page, [&](AdOutcome o) { answer = o; });
    frames(5);
    look("the ad " + unit.id);
    frames(int(page.seconds * 60) + 10);
    look("the ad " + unit.id + " at its end");
    press(KeyCode::Escape);
    frames(2);
    ASSERT_TRUE(answer) << "the back key closes the ad " << unit.id;
    EXPECT_TRUE(answer->watchedToEnd);
    EXPECT_FALSE(pages->isPresentingAd());
  }
  std::vector<AdOffer> offers = ads->offers();
  ASSERT_FALSE(offers.empty());
  offers.back().done = true;
  std::optional<std::optional<std::string>> completed;
  pages->presentOfferWall(offers, [&](std::optional<std::string> id) { completed = id; });
  frames(5);
  look("the offer wall");
  press(KeyCode::Escape);
  frames(2);
  ASSERT_TRUE(completed);
  EXPECT_FALSE(*completed);
  ads->showTestSuite();
  frames(5);
  look("the ad network's test page");
}

// The consent prompt as the European and the Californian rules ask it, and the settings with
// the tailored-ads switch.
TEST_P(LayoutWalk, TheConsentPrompt) {
  ASSERT_TRUE(untilBox("Welcome sale!", 3));
  closeBox();
  PrivacyManager* privacy = PrivacyManager::i();
  ASSERT_TRUE(privacy && privacy->gdprConsentHandler && privacy->ccpaConsentHandler);
  privacy->gdprConsentHandler->setIsNeededBasedOnCountryCode("DE", "");
  privacy->showConsentPromptIfRequired();
  ASSERT_TRUE(untilBox("Your privacy", 2));
  look("the consent prompt");
  press(KeyCode::Escape);
  frames(30);
  privacy->gdprConsentHandler->setIsNeededBasedOnCountryCode("US", "California");
  privacy->ccpaConsentHandler->setIsNeededBasedOnCountryCode("US", "California");
  privacy->showConsentPromptIfRequired();
  ASSERT_TRUE(untilBox("Your privacy", 2));
  look("the consent prompt with its age check");
  press(KeyCode::Escape);
  frames(30);
  openFromMenu("SettingsButton", "SettingsScreen");
  look("the settings with the tailored-ads switch");
}

TEST_P(LayoutWalk, TheAdFreeOfferAndTheWalletsOffers) {
  ASSERT_TRUE(untilBox("Welcome sale!", 3));
  closeBox();
  GameObject* offer = findObject(kUI + "AdFreeOffer");
  ASSERT_TRUE(offer);
  offer->setActive(true);
  frames(30);
  look("the ad-free offer before an interstitial");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(offer->activeSelf()) << "the back key takes the answer that spends nothing";
  openFromMenu("CoinCounter", "WalletScreen");
  tap(kUI + "WalletScreen/FreeCoins");
  frames(30);
  look("the offers opened from the wallet");
}

// The settings' cloud and friends screen with its boxes, the referral progress, the crash
// question, and the waiting dialog and no-network message a connection brings; each back key
// takes the answer that changes nothing.
TEST_P(LayoutWalk, TheCloudAndFriendsScreenAndItsDialogs) {
  const std::string extras = kUI + "ExtrasScreen";
  ASSERT_TRUE(untilBox("Welcome sale!", 3));
  closeBox();
  ReferralInviteManager::i()->remoteActive.setBool(true);
  openFromMenu("SettingsButton", "SettingsScreen");
  tap(kUI + "SettingsScreen/CloudAndFriends");
  ASSERT_TRUE(untilActive(extras.c_str(), 2));
  frames(40);
  look("the cloud and friends screen");

  tap(extras + "/SaveToCloud");
  ASSERT_TRUE(untilBox("Save to cloud?", 2));
  look("the cloud upload's warning");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_EQ(NetworkConnections::i()->blockingConnectionAmount, 0) << "declined: nothing signs in";
  tap(extras + "/LoadFromCloud");
  ASSERT_TRUE(untilBox("Load from cloud?", 2));
  look("the cloud download's warning");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_EQ(NetworkConnections::i()->blockingConnectionAmount, 0);

  tap(extras + "/Invite/Offer");
  ASSERT_TRUE(untilBox("Invite a friend", 2));
  look("the friend invite's offer");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(FriendInviteManager::i()->isPromised()) << "the back key promises nothing";

  tap(extras + "/Referral");
  ASSERT_TRUE(untilActive((kUI + "ReferralDialog").c_str(), 2));
  frames(30);
  look("the referral progress");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(active((kUI + "ReferralDialog").c_str()));

  CrashReporter::i()->crashInfoMessage.open();
  ASSERT_TRUE(untilBox("Sorry about that", 2));
  look("the crash question");
  closeBox();

  NetworkConnections::openConnection(true);
  frames(30);
  ASSERT_TRUE(active((kUI + "WaitingDialog").c_str()));
  look("the waiting dialog");
  NetworkConnections::closeConnection(true);
  frames(30);
  EXPECT_FALSE(active((kUI + "WaitingDialog").c_str()));
  NetworkConnections::i()->noNetworkConnectionMessage.open();
  ASSERT_TRUE(untilBox("No connection", 2));
  look("the no-network message");
  closeBox();

  back(kUI + "SettingsScreen");
}

// Cross-promotion adverts in the menu and on the arcade result, and an advert's box, from a
// local server, as remote settings would bring them; the box's back key declines.
TEST_P(LayoutWalk, TheCrossPromotion) {
  ASSERT_TRUE(untilBox("Welcome sale!", 3));
  closeBox();
  testsupport::TestHttpServer media;
  media.server().Get(R"(/(.*))", [](const httplib::Request& req, httplib::Response& res) {
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/game/content" + req.path, std::ios::binary);
    res.set_content(std::string(std::istreambuf_iterator<char>(in), {}), "application/octet-stream");
  });
  ASSERT_TRUE(media.start());
  CrossPromotionManager* manager = CrossPromotionManager::i();
  auto* bundle = component<PrefsBundle>("CrossPromo");
  ASSERT_TRUE(manager && bundle);
  auto doc = JSONIO::parseJsonWithoutExceptions(
      R"({"ads": [{"id": "menu", "placement": "menu", "type": "gif", "url": ")" + media.url("/media/wisp_bounce.gif") +
          R"(", "detail": "Try Bubblepop!", "link": "https://tumblewisp.example/bubblepop"},
          {"id": "result", "placement": "result", "type": "gif", "url": ")" + media.url("/media/wisp_bounce.gif") +
          R"(", "detail": "Bubblepop, our new game", "link": "https://tumblewisp.example/bubblepop"},
          {"id": "box", "placement": "%%universal%%", "type": "messagebox", "url": ")" +
          media.url("/sprites/bubble.png") + R"(", "title": "Bubblepop", "detail": "Get it",
          "description": "Pop bubbles with the wisp in our other game.",
          "link": "https://tumblewisp.example/bubblepop"}]})",
      false);
  ASSERT_TRUE(doc);
  bundle->json = *doc;
  manager->LoadCrossPromoAdsFromPrefs(bundle);
  const std::string panel = kMenu + "/CrossPromo/Panel";
  for (int i = 0; i < 600 && !active(panel.c_str()); ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(active(panel.c_str()));
  frames(30);
  look("the menu with a cross-promotion advert");
  manager->ShowPendingMessageboxAd();
  ASSERT_TRUE(untilBox("Bubblepop", 2));
  look("a cross-promotion box");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_box"), 0) << "the back key opens nothing";
  // The arcade run's result panel, with its own placement below it.
  GameObject* result = findObject(kUI + "ArcadeResult");
  ASSERT_TRUE(result);
  result->setActive(true);
  frames(40);
  EXPECT_TRUE(active((kUI + "ArcadeResult/CrossPromo/Panel").c_str()));
  look("the arcade run's result with a cross-promotion advert");
  media.stop();
}

// The menu with server news (the shipped sample), the gift's yes-or-no box and the back key's
// answer, which pays nothing, and a plain news note.
TEST_P(LayoutWalk, TheServerNews) {
  ASSERT_TRUE(untilBox("Welcome sale!", 3));
  closeBox();
  auto* news = component<ServerNewsManager>("ServerNews");
  ASSERT_TRUE(news);
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/game/content/samples/remote_settings_news.json");
  std::stringstream sample;
  sample << in.rdbuf();
  auto doc = JSONNode::parse(sample.str());
  ASSERT_TRUE(doc && doc->has("news"));
  news->loadNewsFromDocument(doc->get("news"));
  frames(10);
  look("the menu with two unread news");
  auto* coins = component<Currency>("Commodities/Coins");
  ASSERT_TRUE(coins);
  float before = coins->_amount();
  tap(kMenu + "/News/NewsButton");
  ASSERT_TRUE(untilBox("A gift from the team", 1));
  look("the news gift's box");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_FLOAT_EQ(coins->_amount(), before) << "the back key takes the answer that pays nothing";
  tap(kMenu + "/News/NewsButton");
  ASSERT_TRUE(untilBox("New outfits", 1));
  look("a news note");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutWalk,
                         ::testing::Values(Shape{"Phone", "540x960"}, Shape{"TallPhone", "540x1170"},
                                           Shape{"Tablet", "768x1024"}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
