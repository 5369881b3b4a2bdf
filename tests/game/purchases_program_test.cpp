// Real-money purchases in the running program: the main scene's purchase sheet asks, a scripted
// tap on Buy pays and the ledger in the data folder holds the transaction; the back key cancels;
// the test mode answers without the sheet. Until the stores install a delivery handler the paid
// purchase waits in the ledger for one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/json/JSON.h"
#include "engine/services/PurchaseService.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/core/Version.h"
#include "ui/PurchaseSheet.h"
#include "ui/UIScreen.h"
#include "support/ProgramSession.h"

using namespace engine;

namespace {

const char* const kPanel = "PurchaseSheet/Panel";

class PurchaseSession : public ProgramSession {
protected:
  // Starts the program on a 540x960 screen playing `input`; `testFile` seeds the test mode.
  void start(const std::string& input, const char* testFile = nullptr, bool testOption = true) {
    Options options = sessionOptions();
    options.replay = script("@screen 540x960\n" + input);
    options.frames = 100000;
    options.purchaseTest = testOption;
    if (testFile) answerPurchasesWith(testFile);
    startProgram(options);
    until(4.0);
    ASSERT_NE(Services::purchases(), nullptr);
  }
  void buy(const char* id) {
    Services::purchases()->purchase(id, [this](std::string_view, PurchaseResult r) { results.push_back(r); });
  }
  std::string dataText(const char* name) const {
    std::ifstream in(data / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The ledger's transactions as the data folder holds them.
  JSONNode ledger() const {
    auto doc = JSONNode::parse(dataText("purchases.json"));
    return doc ? doc->get("transactions") : JSONNode();
  }
  // Where a tap meets the object on the 540x960 screen.
  static std::string screenAt(const char* path) {
    GameObject* g = findObject(path);
    Canvas* canvas = g ? Canvas::findFor(g) : nullptr;
    if (!canvas) return "missing";
    Vector2 at = canvas->worldToScreen(g->transform()->position());
    return std::to_string(int(at.x + 0.5f)) + " " + std::to_string(int(at.y + 0.5f));
  }

  std::vector<PurchaseResult> results;
};

TEST_F(PurchaseSession, TheSheetAsksAndATapOnBuyPaysIntoTheLedger) {
  start("5.000000 270 420 down\n5.100000 270 420 up\n");
  EXPECT_FALSE(active(kPanel));
  buy("coins_medium");
  frames(1);
  ASSERT_TRUE(active(kPanel)) << "the sheet asks";
  EXPECT_EQ(component<Text>("PurchaseSheet/Panel/Sheet/Title")->text(), "Medium coin pack");
  EXPECT_EQ(component<Text>("PurchaseSheet/Panel/Sheet/Price")->text(), "4,99 €");
  EXPECT_EQ(screenAt("PurchaseSheet/Panel/Sheet/Buy"), "270 420") << "where the script taps";
  EXPECT_TRUE(results.empty());

  until(5.5);
  EXPECT_EQ(results, std::vector<PurchaseResult>{PurchaseResult::Success});
  EXPECT_FALSE(active(kPanel));
  JSONNode t = ledger();
  ASSERT_EQ(t.size(), 1u) << dataText("purchases.json");
  EXPECT_EQ(t.at(0).get("product").stringValue(), "coins_medium");
  EXPECT_EQ(t.at(0).get("state").stringValue(), "completed");
  const std::string id = t.at(0).get("id").stringValue();
  std::string log = dataText("tumblewisp.log");
  EXPECT_NE(log.find("purchase of coins_medium: success (sheet), transaction " + id), std::string::npos) << log;
}

// Over the settings screen: a tap where the screen's Back lies reaches nothing under the sheet,
// Escape takes the sheet's safe answer and not the screen's, a second question waits behind the
// first; with the sheet closed the same key goes back to the menu.
TEST_F(PurchaseSession, TheBackKeyCancelsOneQuestionAtATimeAndNothingUnderTheSheetAnswers) {
  const char* settings = "UI/SafeArea/SettingsScreen";
  start("3.500000 key Escape down\n3.600000 key Escape up\n"  // the first start's sale announcement
        "4.500000 270 220 down\n4.600000 270 220 up\n"
        "5.000000 key Escape down\n5.100000 key Escape up\n"
        "6.000000 key Escape down\n6.100000 key Escape up\n"
        "7.000000 key Escape down\n7.100000 key Escape up\n");
  component<UIScreen>(settings)->show();
  frames(25);  // the screen's parts slide in first
  ASSERT_TRUE(active(settings));
  EXPECT_EQ(screenAt("UI/SafeArea/SettingsScreen/Back"), "270 220") << "where the script taps";
  buy("remove_ads");
  buy("starter_bundle");  // the sheet is asking: refused, not asked over it
  frames(1);
  EXPECT_EQ(results, std::vector<PurchaseResult>{PurchaseResult::Failed});
  ASSERT_TRUE(active(kPanel));
  EXPECT_EQ(component<Text>("PurchaseSheet/Panel/Sheet/Title")->text(), "Remove ads");

  until(4.8);
  EXPECT_TRUE(active(settings)) << "the tap went to the sheet, not to Back under it";
  EXPECT_TRUE(active(kPanel));
  until(5.5);
  EXPECT_EQ(results, (std::vector<PurchaseResult>{PurchaseResult::Failed, PurchaseResult::Cancelled}));
  EXPECT_FALSE(active(kPanel));
  EXPECT_TRUE(active(settings)) << "one press answered the sheet only";
  EXPECT_FALSE(std::filesystem::exists(data / "purchases.json")) << "nothing paid";

  buy("starter_bundle");
  frames(1);
  EXPECT_EQ(component<Text>("PurchaseSheet/Panel/Sheet/Title")->text(), "Starter bundle");
  until(6.5);
  EXPECT_EQ(results.back(), PurchaseResult::Cancelled);
  EXPECT_EQ(results.size(), 3u);
  EXPECT_TRUE(active(settings));
  until(7.5);
  EXPECT_FALSE(active(settings)) << "without the sheet the key is the screen's again";
  EXPECT_TRUE(active("UI/SafeArea/MainMenu"));
}

TEST_F(PurchaseSession, TheTestModeAnswersWithoutTheSheet) {
  start("", R"({"answer": "success", "products": {"coins_large": "pending"}})");
  buy("starter_bundle");
  EXPECT_FALSE(active(kPanel));
  frames(2);
  EXPECT_FALSE(active(kPanel)) << "no question in test mode";
  buy("coins_large");
  frames(2);
  EXPECT_EQ(results, (std::vector<PurchaseResult>{PurchaseResult::Success, PurchaseResult::Pending}));
  JSONNode t = ledger();
  ASSERT_EQ(t.size(), 2u) << dataText("purchases.json");
  EXPECT_EQ(t.at(0).get("product").stringValue() + " " + t.at(0).get("state").stringValue(), "starter_bundle completed");
  EXPECT_EQ(t.at(1).get("product").stringValue() + " " + t.at(1).get("state").stringValue(), "coins_large pending");
  EXPECT_TRUE(Services::purchases()->owns("starter_bundle"));
  std::string log = dataText("tumblewisp.log");
  EXPECT_NE(log.find("purchase of starter_bundle: success (test mode), transaction "), std::string::npos) << log;
  EXPECT_NE(log.find("purchase of coins_large: pending (test mode), transaction "), std::string::npos) << log;
}

// A test file in the data folder of a shipped game must not make purchases succeed without
// the sheet: it answers in the debug variant, or when the program is asked to honour it.
TEST_F(PurchaseSession, TheTestFileAnswersOnlyInTheDebugVariantOrWithItsOption) {
  struct Case {
    const char* what;
    bool option;
    Version::Mode mode;
    bool answers;
  };
  const Case cases[] = {
      {"shipped variant", false, Version::Mode::PRODUCTION, false},
      {"shipped variant with the option", true, Version::Mode::PRODUCTION, true},
      {"debug variant", false, Version::Mode::DEBUG, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start("", R"({"answer": "success"})", c.option);
    ASSERT_TRUE(Version::hasInstance());
    Version::i()->mode = c.mode;
    results.clear();
    buy("coins_small");
    frames(2);
    EXPECT_EQ(active(kPanel), !c.answers) << "the sheet asks unless the test file answers";
    EXPECT_EQ(results, c.answers ? std::vector<PurchaseResult>{PurchaseResult::Success} : std::vector<PurchaseResult>{});
    EXPECT_EQ(std::filesystem::exists(data / "purchases.json"), c.answers) << "nothing paid without the player";
    program->finish();
    program.reset();
    frame = 0;
  }
}

}  // namespace
