// The layout check on small scenes built here, each with one fault planted (or none): it names
// the fault, the objects and their rectangles, and passes what is laid out well.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "support/LayoutCheck.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialogs.h"
#include "ui/Overlay.h"

using namespace engine;

namespace {

// Builds small UI scenes under one canvas on a 540 by 960 screen, runs the layout check on them
// and compares the fault lines it returns with what was planted. The static builders make
// rectangles, texts and buttons. The expect helpers step the engine once, demand exactly one fault
// and look for given parts in its line. The table-driven tests share the canvas between their
// cases, so whatever a case plants has to be gone before the next one starts; the fixture itself
// is set up anew for each test.
class LayoutCheckScene : public ::testing::Test {
protected:
  void SetUp() override {
    // The expected coordinates depend on this size. The button planted at x 230 with width 160 has
    // its centre at 270 + 230 = 500 and spans x 420..580, which is 40 past the right edge.
    Screen::setSize(540, 960);
    engine_ = std::make_unique<Engine>();
    engine_->addModule(&ui_);
    SceneManager::createScene("Layout");
    canvas = GameObject::create("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
  }
  void TearDown() override {
    // The engine holds a pointer to ui_, and ui_ is declared after engine_, so plain member
    // destruction would end the module first. Resetting here ends the engine while its module
    // still exists.
    engine_.reset();
    SceneManager::unloadAll();
    Screen::reset();
  }
  static GameObject* rect(const std::string& name, GameObject* parent, Vector2 size, Vector2 at) {
    GameObject* g = GameObject::create(name, parent);
    RectTransform* rt = g->addComponent<RectTransform>();
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(at);
    return g;
  }
  static Text* text(const std::string& name, GameObject* parent, const std::string& words, Vector2 size, Vector2 at,
                    int fontSize = 24) {
    Text* t = rect(name, parent, size, at)->addComponent<Text>();
    t->setText(words);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
  }
  static GameObject* button(const std::string& name, GameObject* parent, const std::string& label, Vector2 size,
                            Vector2 at) {
    GameObject* g = rect(name, parent, size, at);
    g->addComponent<Image>();
    g->addComponent<Button>();
    // Zero size and offset, with the anchors then pulled to opposite corners, make the label fill
    // the button whatever its size.
    Text* t = text("Label", g, label, {0, 0}, {0, 0});
    t->rectTransform()->setAnchorMin({0, 0});
    t->rectTransform()->setAnchorMax({1, 1});
    t->setColor(Color::black());
    return g;
  }
  // The frame is stepped first so that the check sees what was just planted as laid out. The word
  // passed in comes back as the prefix of the fault line, "planted: ".
  std::vector<std::string> check() {
    engine_->step();
    return layoutcheck::faults("planted");
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
  }
  // A thing planted on the canvas and the parts of the one fault line it must give.
  struct Planted {
    const char* what;
    std::function<void(GameObject*)> plant;
    // Each part is searched for on its own, so their order in the line is not tested.
    std::vector<std::string> expected;
  };
  // Each plant alone gives exactly its fault; the canvas is emptied after each.
  void expectEachFound(const std::vector<Planted>& cases) {
    for (const Planted& c : cases) {
      SCOPED_TRACE(c.what);
      c.plant(canvas);
      // A failed ASSERT in there returns from that helper alone, so the clearing below still runs
      // and one bad case does not spoil the next.
      expectOneFault(c.expected);
      // Goes from the last child to the first because the list shrinks with each removal. With two
      // children i is 1, then 0; with none the body is skipped, and the unsigned counter is tested
      // before it is lowered.
      for (size_t i = canvas->childCount(); i-- > 0;) GameObject::destroyImmediate(canvas->child(i));
    }
  }
  void expectOneFault(const std::vector<std::string>& expected) {
    const auto found = check();
    // Has to be an ASSERT: with no fault found, found[0] below would read past the end of an empty
    // vector.
    ASSERT_EQ(found.size(), 1u) << joined(found);
    for (const std::string& part : expected) EXPECT_NE(found[0].find(part), std::string::npos) << part << " in " << found[0];
  }

  std::unique_ptr<Engine> engine_;
  UIModule ui_;
  GameObject* canvas = nullptr;
};

// A caption over its value, two buttons side by side with a tag on one, and a lock laid over a
// tile's number on purpose.
TEST_F(LayoutCheckScene, PassesAScreenLaidOutWell) {
  // The caption spans y 100..140 and the value y 60..100, so they touch at 100 and must still
  // pass.
  text("Caption", canvas, "Best climb", {400, 40}, {0, 120});
  text("Value", canvas, "57 m", {400, 40}, {0, 80});
  GameObject* store = button("Store", canvas, "Store", {160, 80}, {-100, -200});
  button("Levels", canvas, "Levels", {160, 80}, {100, -200});
  // The tag spans y 25..55 from the button's centre while the button ends at 40, so it sticks out
  // 15 above its own parent without being a fault.
  rect("Tag", store, {120, 30}, {0, 40})->addComponent<Image>();
  GameObject* tile = rect("Tile", canvas, {400, 100}, {0, -20});
  tile->addComponent<Image>();
  text("Number", tile, "2", {80, 80}, {-150, 0}, 40);
  GameObject* lock = rect("Locked", tile, {400, 100}, {0, 0});
  lock->addComponent<Image>()->setColor({0, 0, 0, 0.8f});
  // The lock has the tile's exact rectangle and hides the number; this component marks the
  // covering as intended.
  lock->addComponent<Overlay>();
  const auto found = check();
  EXPECT_TRUE(found.empty()) << joined(found);
}

TEST_F(LayoutCheckScene, NamesTheOverlapsOfDifferentGroups) {
  const std::vector<Planted> cases = {
      {"a value drawn into another text",
       [](GameObject* c) {
         text("Coins", c, "Coins last run:", {400, 40}, {0, 0});
         text("Amount", c, "12", {100, 40}, {60, 10});
       },
       {"planted: ", "Canvas/Coins \"Coins last run:\"", " overlaps ", "Canvas/Amount \"12\"", "[x ", ", y "}},
      {"a text over a button it is not on",
       [](GameObject* c) {
         button("Arcade", c, "Arcade", {300, 80}, {0, 0});
         text("Best", c, "Best climb 57", {400, 40}, {0, -30});
       },
       {"Canvas/Best \"Best climb 57\"", " is drawn over the button ", "Canvas/Arcade ["}},
      {"two buttons on each other",
       [](GameObject* c) {
         // The two span x -80..80 and 20..180, sharing 60 across.
         button("Store", c, "", {160, 160}, {0, 0});
         button("Levels", c, "", {160, 160}, {100, 0});
       },
       {"Canvas/Store [", " overlaps ", "Canvas/Levels ["}},
      {"a tag reaching over the neighbour of the button it is set on",
       [](GameObject* c) {
         GameObject* store = button("Store", c, "", {160, 160}, {0, 0});
         button("Levels", c, "", {160, 160}, {180, 0});
         // The buttons themselves stand 20 apart, at x -80..80 and 100..260. The tag spans x
         // -40..160 and y 70..110, so it meets Levels in x 100..160, y 70..80. Levels still ends
         // inside the half width of 270, which keeps this to one fault.
         rect("Tag", store, {200, 40}, {60, 90})->addComponent<Image>();
       },
       {"Canvas/Store/Tag [", " overlaps ", "Canvas/Levels ["}},
      {"an overlay reaching past its tile",
       [](GameObject* c) {
         text("Title", c, "Level 2", {300, 50}, {0, -70});
         GameObject* tile = rect("Tile", c, {400, 100}, {0, 0});
         tile->addComponent<Image>();
         // Spans y -140..60 against the tile's -50..50, so it hangs 90 below it and over the title
         // at y -95..-45. Being an overlay does not excuse that part.
         GameObject* lock = rect("Locked", tile, {400, 200}, {0, -40});
         lock->addComponent<Image>();
         lock->addComponent<Overlay>();
       },
       {"Canvas/Title \"Level 2\"", " is covered by ", "Canvas/Tile/Locked ["}},
      {"a text under a panel drawn over it",
       [](GameObject* c) {
         text("Title", c, "Level 1", {400, 60}, {0, 0}, 40);
         // Created after the title, so it is drawn over it; its y -80..120 takes in the title's
         // -30..30.
         rect("Hint", c, {500, 200}, {0, 20})->addComponent<Image>();
       },
       {"Canvas/Title \"Level 1\"", " is covered by ", "Canvas/Hint ["}},
  };
  expectEachFound(cases);
}

TEST_F(LayoutCheckScene, NamesWhatRunsOffTheScreenAndTheDialogsShownWrong) {
  const std::vector<Planted> cases = {
      {"a button past the screen's edge",
       [](GameObject* c) { button("Settings", c, "", {160, 160}, {230, 0}); },
       {"Canvas/Settings [x 420..580", "runs off the screen"}},
      {"a panel left standing behind a dialog's veil",
       [](GameObject* c) {
         GameObject* panel = rect("Result", c, {400, 300}, {0, 200});
         panel->addComponent<Image>();
         text("Heading", panel, "Arcade run", {300, 50}, {0, 100});
         GameObject* veil = rect("Backdrop", c, {0, 0}, {0, 0});
         // Stretched over the whole canvas, and added after the panel so that it lies in front of
         // it.
         RectTransform::of(veil)->setAnchorMin({0, 0});
         RectTransform::of(veil)->setAnchorMax({1, 1});
         veil->addComponent<Image>()->setColor({0, 0, 0, 0.8f});
       },
       {"Canvas/Result/Heading \"Arcade run\"", "stays on screen behind /Canvas/Backdrop"}},
      {"two dialogs open at once",
       [](GameObject* c) {
         for (const char* name : {"Result", "Box"}) {
           // Result goes to y 200 and Box to y -200. Their rectangles, y 100..300 and -300..-100,
           // stay apart, so being open together is the one fault.
           GameObject* dialog = rect(name, c, {400, 200}, {0, name[0] == 'R' ? 200.0f : -200.0f});
           dialog->addComponent<ModalDialog>();
           text("Title", dialog, name, {300, 50}, {0, 0});
         }
       },
       {"dialogs open at once: /Canvas/Result, /Canvas/Box"}},
      {"a message box with a title and no text",
       [](GameObject* c) {
         GameObject* box = rect("Box", c, {400, 300}, {0, 0});
         // The box stays inactive until both texts are assigned, so it does not come up half
         // wired.
         box->setActive(false);
         auto* message = box->addComponent<MessageBox>();
         message->title = Ref<Text>(text("Title", box, "Not enough coins", {380, 50}, {0, 100}));
         message->content = Ref<Text>(text("Content", box, "", {380, 120}, {0, 0}));
         box->setActive(true);
       },
       {"/Canvas/Box is open without a text"}},
  };
  expectEachFound(cases);
}

TEST_F(LayoutCheckScene, NamesTheTextsThatDoNotFit) {
  struct Case {
    const char* what;
    std::string words;
    Vector2 size;
    Text::HorizontalWrapMode horizontal;
    std::vector<std::string> expected;
  };
  // The sizes force the faults at font size 24: a height of 60 has room for about two lines, and
  // 15 letters in a width of 80 leave little more than 5 for each. The last rectangle is 200 high,
  // so the broken word does not also lose lines.
  const Case cases[] = {
      {"lines dropped below the rectangle", "You climbed all the way to the summit. Play on to pick up the stars you missed.",
       {300, 60}, Text::HorizontalWrapMode::Wrap, {"Canvas/Message \"You climbed", "drops the lines", "missed.\""}},
      {"a line run over the width", "Coins last run: 120", {100, 40}, Text::HorizontalWrapMode::Overflow,
       {"Canvas/Message", "runs over its width", "\"Coins last run: 120\""}},
      {"a word broken between its letters", "Congratulations", {80, 200}, Text::HorizontalWrapMode::Wrap,
       {"Canvas/Message", "breaks the word \"Congratulations\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text* t = text("Message", canvas, c.words, c.size, {0, 0});
    // Set before the check, whose engine step lays the text out with this mode.
    t->horizontalOverflow = c.horizontal;
    expectOneFault(c.expected);
    GameObject::destroyImmediate(t->gameObject());
  }
}

}  // namespace
