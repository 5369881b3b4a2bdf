#pragma once
// The shipped program run in the test's own process, headless, on a fresh data folder of the
// test's own (named after the test and the process, so that runs side by side never share one): the program installs the contracts itself, so the test program's wiring is taken
// down for the session and put back after it. The run reports are kept in `reports`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/Options.h"
#include "game/Program.h"
#include "game/Wiring.h"
#include "gameplay/core/GameManagerBase.h"
#include "ui/MessageBox.h"

class ProgramSession : public ::testing::Test {
protected:
  void TearDown() override {
    if (program) program->finish();
    program.reset();
    std::filesystem::remove_all(data);
    if (!_scriptFile.empty()) std::filesystem::remove(_scriptFile);
    game::wire();
  }

  // The options of a headless session on the test's data folder.
  Options sessionOptions() {
    data = std::filesystem::temp_directory_path() / ("tw_session_" + testName() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    Options options;
    options.headless = true;
    options.dataDir = data.string();
    // Random prizes (wheel, chests, capsules, collection sets completed by them) must not make a
    // session differ from one run to the next; a test that wants another draw sets its own.
    options.seed = 1;
    // The shipped variant ignores a purchase test file unless asked to honour it.
    options.purchaseTest = true;
    return options;
  }
  // Starts the program with those options (from sessionOptions, changed as the test needs).
  void startProgram(const Options& options) {
    game::unwire();
    program = std::make_unique<Program>(options, [this](const std::string& line) { reports.push_back(line); });
    ASSERT_TRUE(program->start());
  }
  // A scripted input file of the test's own.
  std::string script(const std::string& text) {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tw_session_" + testName() + "_" + std::to_string(::getpid()) + ".input");
    _scriptFile = file;
    std::ofstream(file) << text;
    return file.string();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      program->step();
      ++frame;
    }
  }
  // Frames up to that many seconds of the session (1/60 s a frame).
  void until(double seconds) {
    while (frame < int64_t(seconds * 60)) frames(1);
  }

  // The program stopped and started again on the same data folder (a player's next launch),
  // on the date given (none: now).
  void restart(std::optional<std::chrono::system_clock::time_point> wallClockStart = std::nullopt) {
    restartWith([&](Options& options) { options.wallClockStart = wallClockStart; });
  }
  // The same with the next launch's options changed as `adjust` says.
  template <class Adjust>
  void restartWith(Adjust adjust) {
    program->finish();
    program.reset();
    frame = 0;
    Options options;
    options.headless = true;
    options.dataDir = data.string();
    options.frames = 100000;
    options.purchaseTest = true;
    adjust(options);
    game::unwire();
    program = std::make_unique<Program>(options, [this](const std::string& line) { reports.push_back(line); });
    ASSERT_TRUE(program->start());
  }
  // The input of a run of level 1 that climbs as its recorded winning replay does for 5 s (far
  // enough for a continue), then is steered off the right side and held there.
  static std::string climbThenSteerOff() {
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/tests/replays/level_1.replay");
    std::string input;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("@frames", 0) == 0) continue;
      if (!line.empty() && line[0] != '@' && line[0] != '#' && std::stod(line) >= 5.0) continue;
      input += line + "\n";
    }
    return input + "5.0 348 300 up\n5.2 270 300 down\n5.5 540 300 move\n";
  }
  // The parameter of the last analytics event of that name in the log; empty when none.
  static std::string lastAnalyticsParam(const std::string& event, const std::string& key) {
    auto log = engine::LocalAnalytics::readLog();
    if (!log) return {};
    for (auto it = log->rbegin(); it != log->rend(); ++it)
      if (it->name == event)
        for (auto& [k, v] : it->params)
          if (k == key) return v;
    return {};
  }
  // Frames until the object is shown, at most `seconds` more.
  bool untilActive(const char* path, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !active(path); ++i) frames(1);
    return active(path);
  }
  // A tap at the object's centre on the screen, as a finger would.
  void tap(const std::string& path) {
    engine::GameObject* g = engine::findObject(path);
    ASSERT_TRUE(g && g->activeInHierarchy()) << path;
    const engine::Canvas* canvas = engine::Canvas::findFor(g);
    ASSERT_TRUE(canvas) << path;
    engine::Vector2 at = canvas->worldToScreen(g->transform()->position());
    engine::Input::queuePointer(0, true, at);
    frames(2);
    engine::Input::queuePointer(0, false, at);
    frames(3);
  }
  // A finger pressed at one screen point, moved to another over a few frames and lifted.
  void drag(engine::Vector2 from, engine::Vector2 to, int steps = 12) {
    engine::Input::queuePointer(0, true, from);
    frames(2);
    for (int i = 1; i <= steps; ++i) {
      engine::Input::queuePointer(0, true, from + (to - from) * (float(i) / float(steps)));
      frames(1);
    }
    engine::Input::queuePointer(0, false, to);
    frames(3);
  }
  // A key pressed and let go, as a player would.
  void press(engine::KeyCode key) {
    engine::Input::queueKey(key, true);
    frames(2);
    engine::Input::queueKey(key, false);
    frames(3);
  }

  // The first start's sale announcement (a message box half a second after the menu shows),
  // closed with the back key as a player would; false when it did not come within the seconds.
  bool closeSaleAnnouncement(double seconds = 2) {
    auto saleShown = [] {
      return MessageBox::i() && MessageBox::i()->isOpen() && MessageBox::i()->title->text() == "Welcome sale!";
    };
    for (int i = 0; i < int(seconds * 60) && !saleShown(); ++i) frames(1);
    if (!saleShown()) return false;
    press(engine::KeyCode::Escape);
    for (int i = 0; i < 60 && MessageBox::i()->isOpen(); ++i) frames(1);
    return !MessageBox::i()->isOpen();
  }

  // A long session (100,000 frames) started and settled at the menu, its first start's sale
  // announcement closed; false when either did not come.
  bool startAtTheMenu() {
    Options options = sessionOptions();
    options.frames = 100000;
    startProgram(options);
    if (!untilActive("UI/SafeArea/MainMenu", 15) || !closeSaleAnnouncement()) return false;
    frames(30);
    return true;
  }

  // The menu's bag button opens the store; its parts slide in first.
  void openStoreFromMenu() {
    tap("UI/SafeArea/MainMenu/StoreButton");
    ASSERT_TRUE(untilActive("UI/SafeArea/StoreScreen", 1));
    frames(30);
  }
  // The store's list scrolled down to the cash section, or back to the top, as a finger would
  // leave it.
  void scrollStoreToCashSection() { scrollStoreList(1220); }
  void scrollStoreToTop() { scrollStoreList(0); }
  void scrollStoreList(float offset) {
    auto* list = component<engine::RectTransform>("UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content");
    ASSERT_TRUE(list);
    list->setAnchoredPosition(engine::Vector2(0, offset));
    frames(5);
  }

  static bool active(const char* path) {
    engine::GameObject* g = engine::findObject(path);
    return g && g->activeInHierarchy();
  }
  template <class T>
  static T* component(const char* path) {
    engine::GameObject* g = engine::findObject(path);
    return g ? g->getComponent<T>() : nullptr;
  }
  // The text the object shows, "(none)" without one.
  static std::string text(const std::string& path) {
    auto* t = component<engine::Text>(path.c_str());
    return t ? t->text() : std::string("(none)");
  }
  // A run started from the menu and ended at once without the continue offer, back on the menu
  // (`menu`, a screen's path) once it has slid in.
  void runAndEndAtOnce(const char* menu) {
    GameManagerBase* game = GameManagerBase::i();
    ASSERT_TRUE(game);
    game->askToContinue = false;
    ASSERT_TRUE(game->startGameplay());
    frames(30);
    game->endGameplay();
    ASSERT_TRUE(untilActive(menu, 3));
    frames(60);
  }
  // Purchases answered by the purchase test file in the data folder instead of the sheet.
  void answerPurchasesWith(const std::string& testFile) {
    std::filesystem::create_directories(data);
    std::ofstream(data / "purchase-test.json") << testFile;
  }

  std::filesystem::path data;
  std::unique_ptr<Program> program;
  std::vector<std::string> reports;
  int64_t frame = 0;

private:
  std::filesystem::path _scriptFile;
  // A file name part: a parameterized test's name holds '/'.
  static std::string testName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
  }
};
