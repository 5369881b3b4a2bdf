// The shipped main scene's message box, in the running program: a box of every kind shows its
// own row of buttons, each one visible, labelled with what it does, inside the box and the
// screen and clear of the texts and of the other buttons; a tap on each answers with its own
// result, and the back key takes the row's safe answer. The leave question names its answers,
// and the menu's level hint opens the level's help in the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"
#include "support/ProgramSession.h"

using namespace engine;

namespace {

// The paths are built when the program starts, in order of definition, so kBox has to stay above
// kRows. kRows ends in a slash, so a case's path such as "Ok/OkButton" can be added to it
// directly.
const std::string kBox = "UI/SafeArea/MessageBox";
const std::string kRows = kBox + "/Buttons/";
using Result = MessageBox::Result;
using Type = MessageBox::Type;

// A screen rectangle: left, bottom, right, top in pixels.
struct Box {
  float x0, y0, x1, y1;
  // Half a pixel of rounding is forgiven outwards: a left edge at 99.6 counts as inside a frame
  // that begins at 100, one at 99.4 does not.
  bool inside(const Box& o) const { return x0 >= o.x0 - 0.5f && y0 >= o.y0 - 0.5f && x1 <= o.x1 + 0.5f && y1 <= o.y1 + 0.5f; }
  // Sharing an edge, or up to half a pixel, is no overlap: for 0..100 and 99.7..200 the test 99.7
  // < 99.5 fails. Both axes must overlap, so boxes side by side or stacked are clear of each
  // other.
  bool overlaps(const Box& o) const { return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f; }
};

class MessageBoxSession : public ProgramSession {
protected:
  // Each test starts on the settled menu with the sale announcement gone. A failed ASSERT here
  // keeps the test's body from running, so the tests can use box without checking it.
  void SetUp() override {
    Options options = sessionOptions();
    options.frames = 100000;
    startProgram(options);
    ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 15));
    ASSERT_TRUE(closeSaleAnnouncement());
    frames(30);
    box = MessageBox::i();
    ASSERT_TRUE(box);
  }
  // The object's bounds in pixels, from two opposite corners. A missing object records a failure
  // and gives an all-zero box; that box would still pass as inside the screen, so the failure
  // recorded here is what tells of it.
  static Box onScreen(const std::string& path) {
    GameObject* g = findObject(path);
    EXPECT_TRUE(g) << path;
    if (!g) return {};
    const Canvas* canvas = Canvas::findFor(g);
    Vector3 corners[4];
    RectTransform::of(g)->getWorldCorners(corners);
    Vector2 a = canvas->worldToScreen(corners[0]), b = canvas->worldToScreen(corners[2]);
    // Sorting each axis gives a valid box whichever of the two corners comes out lower or further
    // left.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  // Opens a view of the kind with those labels; its answers go to `answers`.
  void open(Type type, const std::vector<std::string>& labels = {}, const std::string& icon = {}) {
    MessageBoxView view;
    view.boxType = type;
    view.title = "A question";
    view.content = "Which one?";
    view.customButtons = labels;
    if (!icon.empty()) view.customButtonIcons = {icon};
    // Answers are appended, not overwritten, so comparing with a list of one also catches a box
    // that answers twice or not at all.
    view.setCallback([this](Result r) { answers.push_back(r); });
    view.open();
    frames(40);  // the box's parts come in first
  }
  // The button objects shown in the row.
  static std::vector<std::string> shownButtons(const std::string& row) {
    std::vector<std::string> out;
    GameObject* r = findObject(row);
    if (!r) return out;
    for (Button* b : r->getComponentsInChildren<Button>(false))
      if (b->gameObject()->activeInHierarchy()) out.push_back(b->gameObject()->path());
    return out;
  }
  // Looks at each row's own switch, not at whether its parents are shown, so a second row left
  // switched on is listed as well.
  static std::vector<std::string> shownRows() {
    std::vector<std::string> out;
    GameObject* rows = findObject(kBox + "/Buttons");
    for (size_t i = 0; rows && i < rows->childCount(); ++i)
      if (rows->child(i)->activeSelf()) out.push_back(rows->child(i)->name());
    return out;
  }

  MessageBox* box = nullptr;
  // Grows with every box opened through open(); a test clears it before a comparison that earlier
  // answers would upset.
  std::vector<Result> answers;
};

struct ButtonCase {
  std::string path;  // under the rows
  std::string label;
  Result result;
};

// One kind of box and all that is expected of it; both table-driven tests walk the same list.
struct KindCase {
  Type type;
  std::vector<std::string> labels;  // the view's custom labels
  std::string row;
  std::vector<ButtonCase> buttons;
  Result backKey;  // the row's safe answer
};

// CUSTOM comes twice: with two labels the row must also hide its third button.
// ContinueCancelInvert lists Cancel first because the buttons are compared in order. CUSTOM_OK
// answers OK although its label is custom, while in the other custom rows the back key gives the
// first button's result, so the harmless choice belongs first.
const std::vector<KindCase>& kinds() {
  static const std::vector<KindCase> cases = {
      {Type::OK, {}, "Ok", {{"Ok/OkButton", "OK", Result::OK}}, Result::OK},
      {Type::OK_CANCEL, {}, "OkCancel",
       {{"OkCancel/OkButton", "OK", Result::OK}, {"OkCancel/CancelButton", "Cancel", Result::CANCEL}}, Result::CANCEL},
      {Type::YES_NO, {}, "YesNo", {{"YesNo/YesButton", "Yes", Result::OK}, {"YesNo/NoButton", "No", Result::CANCEL}},
       Result::CANCEL},
      {Type::INPUT, {}, "Input", {{"Input/OkButton", "OK", Result::OK}, {"Input/CancelButton", "Cancel", Result::CANCEL}},
       Result::CANCEL},
      {Type::CUSTOM, {"Red", "Green", "Blue"}, "Custom",
       {{"Custom/Button0", "Red", Result::CUSTOM1},
        {"Custom/Button1", "Green", Result::CUSTOM2},
        {"Custom/Button2", "Blue", Result::CUSTOM3}},
       Result::CUSTOM1},
      {Type::CUSTOM, {"Stay", "Go"}, "Custom",
       {{"Custom/Button0", "Stay", Result::CUSTOM1}, {"Custom/Button1", "Go", Result::CUSTOM2}}, Result::CUSTOM1},
      {Type::YES_LATER, {}, "YesLater",
       {{"YesLater/YesButton", "Yes", Result::OK}, {"YesLater/LaterButton", "Later", Result::CANCEL}}, Result::CANCEL},
      {Type::CONTINUE_CANCEL_INVERT, {}, "ContinueCancelInvert",
       {{"ContinueCancelInvert/CancelButton", "Cancel", Result::CANCEL},
        {"ContinueCancelInvert/ContinueButton", "Continue", Result::OK}},
       Result::CANCEL},
      {Type::CUSTOM_OK, {"Claim"}, "CustomOk", {{"CustomOk/CustomOkButton", "Claim", Result::OK}}, Result::OK},
      {Type::CUSTOM_LONG, {"Watch a video", "Pay 50 coins", "No thanks"}, "CustomLong",
       {{"CustomLong/LongButton0", "Watch a video", Result::CUSTOM1},
        {"CustomLong/LongButton1", "Pay 50 coins", Result::CUSTOM2},
        {"CustomLong/LongButton2", "No thanks", Result::CUSTOM3}},
       Result::CUSTOM1},
  };
  return cases;
}

TEST_F(MessageBoxSession, EveryKindShowsItsOwnLabelledButtonsInsideTheBox) {
  const Box screen{0, 0, float(Screen::width()), float(Screen::height())};
  for (const KindCase& k : kinds()) {
    // The label count tells the two Custom cases apart in a failure's message.
    SCOPED_TRACE(k.row + " with " + std::to_string(k.labels.size()) + " labels");
    open(k.type, k.labels);
    ASSERT_TRUE(box->isOpen());
    EXPECT_EQ(shownRows(), std::vector<std::string>{k.row}) << "exactly the kind's own row";
    std::vector<std::string> expected;
    // An object's path() begins with a slash, which kRows lacks.
    for (const ButtonCase& b : k.buttons) expected.push_back("/" + kRows + b.path);
    EXPECT_EQ(shownButtons(kRows + k.row), expected);

    const Box frame = onScreen(kBox);
    EXPECT_TRUE(frame.inside(screen));
    // Everything a button must keep clear of. The content has to stay second, since the input
    // field is compared with taken[1].
    std::vector<Box> taken = {onScreen(kBox + "/Title"), onScreen(kBox + "/Content")};
    if (k.type == Type::INPUT) {
      EXPECT_TRUE(active((kBox + "/InputField").c_str())) << "an input box shows its text field";
      taken.push_back(onScreen(kBox + "/InputField"));
      EXPECT_TRUE(taken.back().inside(frame));
      EXPECT_FALSE(taken.back().overlaps(taken[1])) << "the field is clear of the text";
    } else {
      EXPECT_FALSE(active((kBox + "/InputField").c_str()));
    }
    for (const ButtonCase& b : k.buttons) {
      const std::string path = kRows + b.path;
      const Box at = onScreen(path);
      EXPECT_TRUE(at.inside(frame)) << path;
      EXPECT_TRUE(at.inside(screen)) << path;
      for (const Box& other : taken) EXPECT_FALSE(at.overlaps(other)) << path;
      // Added only after its own check, or the button would overlap itself. Each pair is so
      // compared once: the third custom button meets the title, the content and the two buttons
      // before it.
      taken.push_back(at);
      auto* label = findObject(path)->getComponentInChildren<Text>(false);
      ASSERT_TRUE(label) << path;
      EXPECT_EQ(label->text(), b.label) << path;
      // The words fit their button: nothing is cut.
      const Rect room = RectTransform::of(label->gameObject())->rect();
      EXPECT_LE(label->preferredWidth(), room.width) << b.label;
      EXPECT_LE(label->preferredHeight(), room.height) << b.label;
    }
    box->OnOkPressed();
    frames(5);
  }
  answers.clear();
}

TEST_F(MessageBoxSession, EachButtonAnswersWithItsOwnResultAndTheBackKeyWithTheSafeOne) {
  for (const KindCase& k : kinds()) {
    SCOPED_TRACE(k.row + " with " + std::to_string(k.labels.size()) + " labels");
    // An answer closes the box, so each one gets a fresh box. YES_NO opens three times: Yes gives
    // OK, No gives CANCEL, and the back key gives CANCEL.
    for (const ButtonCase& b : k.buttons) {
      answers.clear();
      open(k.type, k.labels);
      tap(kRows + b.path);
      frames(5);
      EXPECT_FALSE(box->isOpen()) << b.path;
      EXPECT_EQ(answers, std::vector<Result>{b.result}) << b.path;
    }
    answers.clear();
    open(k.type, k.labels);
    press(KeyCode::Escape);
    frames(5);
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(answers, std::vector<Result>{k.backKey}) << "the back key";
  }
}

TEST_F(MessageBoxSession, AnInputBoxHandsOverTheTypedTextAndACustomOkBoxShowsItsIcon) {
  open(Type::INPUT);
  auto* field = component<InputField>((kBox + "/InputField").c_str());
  ASSERT_TRUE(field);
  field->setText("Pip");
  tap(kRows + "Input/OkButton");
  // The text is still there to read after the tap has answered the box.
  EXPECT_EQ(box->getLastInputText(), "Pip");
  EXPECT_EQ(answers, std::vector<Result>{Result::OK});

  const std::string icon = kRows + "CustomOk/CustomOkButton/Icon";
  open(Type::CUSTOM_OK, {"Claim"}, "sprites/ui_icon_coin");
  ASSERT_TRUE(active(icon.c_str()));
  EXPECT_TRUE(component<Image>(icon.c_str())->sprite);
  EXPECT_FALSE(onScreen(icon).overlaps(onScreen(kRows + "CustomOk/CustomOkButton/Label"))) << "the icon beside its label";
  EXPECT_TRUE(onScreen(icon).inside(onScreen(kRows + "CustomOk/CustomOkButton")));
  box->OnOkPressed();
  // The same button showed a coin a moment ago, so this also proves that the icon does not stay on
  // from the box before.
  open(Type::CUSTOM_OK, {"Claim"});
  EXPECT_FALSE(active(icon.c_str())) << "no icon asked for, none shown";
  box->OnOkPressed();

  // A silent box never shows and never answers.
  answers.clear();
  // open() runs 40 frames before returning, so a box that came up late would be noticed too.
  open(Type::SILENT);
  EXPECT_FALSE(box->isOpen());
  EXPECT_TRUE(answers.empty());
}

TEST_F(MessageBoxSession, TheLeaveQuestionNamesItsAnswers) {
  ASSERT_TRUE(GameManagerBase::i()->startGameplay());
  frames(30);
  // The game opens this box itself, so nothing reaches `answers`; the choice is judged by whether
  // the run goes on.
  GameManagerBase::i()->startCancelGameplay();
  frames(40);
  ASSERT_TRUE(box->isOpen());
  EXPECT_EQ(box->title->text(), "Leave the level?");
  EXPECT_EQ(shownRows(), std::vector<std::string>{"Custom"});
  // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(shownButtons(kRows + "Custom"), (std::vector<std::string>{"/" + kRows + "Custom/Button0", "/" + kRows + "Custom/Button1"}));
  EXPECT_EQ(text(kRows + "Custom/Button0/Label"), "Stay");
  EXPECT_EQ(text(kRows + "Custom/Button1/Label"), "Leave");
  tap(kRows + "Custom/Button1");
  frames(10);
  EXPECT_FALSE(GameManagerBase::i()->inGame) << "Leave ends the run";
}

// The "?" beside the menu's level title opens the level's hint: its title and its help.
TEST_F(MessageBoxSession, TheMenusLevelHintShowsTheLevelsHelp) {
  const std::string help = "UI/SafeArea/MainMenu/LevelTitle/LevelHelp";
  ASSERT_TRUE(active(help.c_str()));
  EXPECT_EQ(text(help + "/Label"), "?");
  const Level* level = LevelManager::i()->ActiveLevel();
  ASSERT_TRUE(level && level->item());
  tap(help);
  frames(40);
  ASSERT_TRUE(box->isOpen());
  EXPECT_EQ(box->title->text(), level->Title().value_or("(none)"));
  const std::string expected = level->item()->_data().getString("help", "");
  // A missing hint reads as an empty string; without this check an empty box would match it and
  // pass.
  ASSERT_FALSE(expected.empty()) << "the level has a hint";
  EXPECT_EQ(box->content->text(), expected);
  EXPECT_EQ(shownRows(), std::vector<std::string>{"Ok"});
  box->OnOkPressed();

  // The button stays clear of the title of every level the menu can name.
  auto* title = component<Text>("UI/SafeArea/MainMenu/LevelTitle");
  ASSERT_TRUE(title);
  const Box button = onScreen(help);
  const Box line = onScreen("UI/SafeArea/MainMenu/LevelTitle");
  // Pixels per unit of the title's own layout, as preferredWidth is in those units and the
  // button's box is in pixels. A title 600 pixels wide on screen and 300 units in layout gives 2.
  const float scale = (line.x1 - line.x0) / RectTransform::of(title->gameObject())->rect().width;
  for (Level* l : LevelManager::i()->GetLevelsForDefaultGroup()) {
    // Index counts from zero, so the first level reads "Level 1".
    title->setText("Level " + std::to_string(l->Index + 1) + ": " + l->Title().value_or(""));
    // The text spreads evenly from the middle of its line: 200 units at scale 2 reach 200 pixels
    // to each side, so with the centre at 400 the button must begin beyond 600.
    const float half = title->preferredWidth() / 2 * scale;
    const float centre = (line.x0 + line.x1) / 2;
    EXPECT_LT(centre + half, button.x0) << title->text();
    EXPECT_FALSE(l->item()->_data().getString("help", "").empty()) << l->Id() << " has a hint";
  }
}

}  // namespace
