/*
 * These tests open MessageBoxView objects, press buttons by calling the box's handlers directly,
 * and check what the box shows and which results reach the view's listeners. Opening a view puts a
 * clone of it on screen or, if the box is busy, at the end of its queue, and a press closes the
 * current view and brings up the next. The box is shared by all passes of a table loop, so each
 * pass has to close what it opened. Later tests cover texts, analytics, JSON transfer, images and
 * listeners wired in a scene file.
 */
#include <optional>

#include "MessageBoxFixture.h"
#include "engine/json/JSON.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/render/Texture.h"
#include "engine/ui/LayoutElement.h"
#include "framework/data/JSONTransfer.h"
#include "services/WordFilter.h"
#include "ui/MessageBoxViewOpener.h"
#include "ui/UIImages.h"

using namespace engine;
using mboxtest::MessageBoxTest;
using Type = MessageBox::Type;

namespace {

// Lets the case tables name a button as plain data; press() turns it into the handler call.
enum class Press { Ok, Cancel, Custom0, Custom1, Custom2, Custom3 };

void press(MessageBox* box, Press p) {
  switch (p) {
    case Press::Ok: box->OnOkPressed(); break;
    case Press::Cancel: box->OnCancelPressed(); break;
    case Press::Custom0: box->OnCustomButtonPressed(0); break;
    case Press::Custom1: box->OnCustomButtonPressed(1); break;
    case Press::Custom2: box->OnCustomButtonPressed(2); break;
    // Index 3 lies past the fixture's three buttons. The queue test expects it to report 2, the
    // same as button 0.
    case Press::Custom3: box->OnCustomButtonPressed(3); break;
  }
}

}  // namespace

// The first box's result arrives after it closed, with the second already on screen.
TEST_F(MessageBoxTest, MessageBoxQueueReportsAfterTheNextIsShown) {
  struct Case {
    Press press;
    bool onlyOk;
    // Empty means that the listener must not run. Otherwise OK is 0, Cancel is 1 and custom button
    // n is 2 + n.
    std::optional<int> result;
  } cases[] = {
      {Press::Ok, false, 0},       {Press::Cancel, false, 1},  {Press::Custom0, false, 2},
      {Press::Custom1, false, 3},  {Press::Custom2, false, 4}, {Press::Custom3, false, 2},
      {Press::Ok, true, 0},        {Press::Cancel, true, {}},  {Press::Custom1, true, {}},
  };
  for (const Case& c : cases) {
    // Packs the case into one number for the failure text: Cancel with onlyOk set prints 11.
    SCOPED_TRACE(int(c.press) * 10 + c.onlyOk);
    results.clear();
    titleOnScreenAtResult.clear();
    MessageBoxView first = makeView("First", Type::CUSTOM);
    first.customButtons = {"a", "b", "c"};
    first.callbackOnlyOnOK = c.onlyOk;
    first.open();
    makeView("Second").open();
    ASSERT_TRUE(box->isOpen());
    EXPECT_EQ(box->title->text(), "First");
    // The list holds only waiting views; the one on screen has already left it.
    EXPECT_EQ(box->views.size(), 1u);

    press(box, c.press);
    if (c.result) {
      // No frame runs between the press and this check, so the result has to be delivered within
      // the press itself.
      ASSERT_EQ(results, std::vector<std::string>{"First:" + std::to_string(*c.result)});
      EXPECT_EQ(titleOnScreenAtResult[0], "Second");
    } else {
      EXPECT_TRUE(results.empty());
    }
    // A suppressed callback must not hold up the queue: the second box appears either way.
    EXPECT_EQ(box->title->text(), "Second");
    results.clear();
    // Closes the second box as well, so that the next case starts with an empty queue.
    box->OnOkPressed();
    EXPECT_EQ(results, std::vector<std::string>{"Second:0"});
    EXPECT_FALSE(box->isOpen());
  }
}

// Views opened by listeners wait at the end; silent views vanish without a result.
TEST_F(MessageBoxTest, MessageBoxQueueIsFirstInFirstOut) {
  MessageBoxView a = makeView("A");
  // When this listener runs, B is already on screen, so C has to wait behind it. The listener also
  // reaches the clone that open() makes, because clones share the event.
  a.readyCallback->addPermanentListener([this](MessageBox::Result) { makeView("C").open(); });
  a.open();
  MessageBoxView silent = makeView("Silent");
  silent.boxType = Type::SILENT;
  silent.open();
  makeView("B").open();

  std::vector<std::string> shown;
  // The box closes only once no view is left to show, so this loop walks the whole queue.
  while (box->isOpen()) {
    shown.push_back(box->title->text());
    box->OnOkPressed();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(results, (std::vector<std::string>{"A:0", "B:0", "C:0"}));
}

// Clones are independent copies, but share the view's result event.
TEST_F(MessageBoxTest, MessageBoxQueuedClonesShareOnlyTheEvent) {
  MessageBoxView view = makeView("Same");
  view.content = "one";
  auto firstClone = view.open();
  view.content = "two";
  // open() fills the final text only when it is empty. Without this line the second clone would
  // still say "one".
  view.finalContent.clear();
  auto secondClone = view.open();
  // open() returns the queued clone, which lets the test look at a view that is still waiting.
  ASSERT_TRUE(firstClone && secondClone);
  view.title = "Changed";
  EXPECT_EQ(firstClone->finalContent, "one");
  EXPECT_EQ(secondClone->finalContent, "two");
  EXPECT_EQ(secondClone->title, "Same");

  int late = 0;
  // Added after both clones were made, yet called for each of them, since they hold the same event
  // object and not a copy of its listeners.
  view.readyCallback->addPermanentListener([&](MessageBox::Result) { ++late; });
  box->OnOkPressed();
  box->OnCancelPressed();
  EXPECT_EQ(late, 2);
  // Both entries say "Same" although the view was renamed, because the logging listener kept the
  // title given to makeView.
  EXPECT_EQ(results, (std::vector<std::string>{"Same:0", "Same:1"}));
}

// The row stays hidden behind the slider for the delay (real time), its size kept by the spacer.
TEST_F(MessageBoxTest, MessageBoxDelayedButtons) {
  struct Case {
    float delay;
    // At 60 frames a second, 0.5 seconds are 30 frames, so the row is still hidden after 29. The
    // two further frames below leave one frame of room for rounding.
    int framesHidden;  // frames after opening while the row is still hidden
  } cases[] = {{0.0f, 0}, {0.5f, 29}, {1.0f, 59}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    MessageBoxView view = makeView("Delayed", Type::YES_NO);
    view.showButtonsDelay = c.delay;
    view.open();
    GameObject* row = box->yesNoRoot.get();
    // The fixture wires no spacer, so the box has to supply one itself, and it must exist even
    // when there is no delay.
    GameObject* spacer = box->showButtonsSpacer->gameObject();
    EXPECT_EQ(box->okRoot->activeSelf(), false);
    if (c.delay == 0) {
      EXPECT_TRUE(row->activeSelf());
      EXPECT_FALSE(box->showButtonsDelaySlider->gameObject()->activeSelf());
    } else {
      EXPECT_FALSE(row->activeSelf());
      EXPECT_TRUE(spacer->activeSelf());
      // The spacer copies the row's size of 320 by 60, which keeps the layout from jumping when
      // the buttons appear.
      EXPECT_EQ(box->showButtonsSpacer->sizeDelta().x, 320.0f);
      EXPECT_EQ(box->showButtonsSpacer->sizeDelta().y, 60.0f);
      frames(c.framesHidden);
      EXPECT_FALSE(row->activeSelf());
      // One frame before the end the slider must be well past its middle, which shows that it
      // follows the elapsed time.
      EXPECT_GT(box->showButtonsDelaySlider->value(), 0.5f);
      frames(2);
      EXPECT_TRUE(row->activeSelf());
      EXPECT_FALSE(spacer->activeSelf());
      EXPECT_FALSE(box->showButtonsDelaySlider->gameObject()->activeSelf());
    }
    box->OnOkPressed();
  }
}

// A word list of one word: anything holding "bad".
class BadWordFilter : public WordFilter {
  TW_CLASS(BadWordFilter, WordFilter)
public:
  // A plain, case-sensitive substring search, so "badger" counts as a hit and "Wisp" does not.
  bool containsBadWords(const std::string& text) const override { return text.find("bad") != std::string::npos; }
};
TW_REGISTER(BadWordFilter) {}

// Typed text is captured by every button; only OK and custom button 0 check it.
TEST_F(MessageBoxTest, MessageBoxInputTextAndWordCheck) {
  // The filter is never handed to the box; being present in the scene is enough for it to be used.
  engine::GameObject::create("WordFilter")->addComponent<BadWordFilter>();
  auto failed = std::make_shared<MessageBoxView>();
  failed->title = "Refused";
  box->inputFailedMessage = failed;
  struct Case {
    std::string typed;
    Press press;
    // True means the typed text is rejected: the failure message takes the place of a result.
    bool refused;
  } cases[] = {
      {"Wisp", Press::Ok, false},    {"badger", Press::Ok, true},     {"badger", Press::Custom0, true},
      {"badger", Press::Custom1, false}, {"badger", Press::Cancel, false}, {"", Press::Ok, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + std::to_string(int(c.press)));
    results.clear();
    analytics.events.clear();
    MessageBoxView view = makeView("Name", Type::INPUT);
    view.defaultInputText = "Default";
    view.maxInputChars = 12;
    view.open();
    // Opening already stores the default, so a reader of lastInputText doesn't see the previous
    // case's text.
    EXPECT_EQ(box->lastInputText, "Default");
    EXPECT_EQ(box->input->text(), "Default");
    EXPECT_EQ(box->input->characterLimit, 12);
    EXPECT_TRUE(box->inputfieldRoot->activeSelf());
    box->input->setText(c.typed);
    press(box, c.press);
    // On refusal the listener stays silent, the stored text remains the default, and one analytics
    // event is sent. The same "badger" passes with Cancel or custom button 1.
    if (c.refused) {
      EXPECT_TRUE(results.empty());
      EXPECT_EQ(box->title->text(), "Refused");
      EXPECT_FALSE(box->inputfieldRoot->activeSelf());
      EXPECT_EQ(box->lastInputText, "Default");
      ASSERT_EQ(analytics.events.size(), 1u);
      EXPECT_EQ(analytics.events[0].name, "UserTriedToInputBadWord");
      // The failure message is a box of its own. Left open, it would make the next case's view
      // wait behind it.
      box->OnOkPressed();
    } else {
      EXPECT_EQ(results.size(), 1u);
      EXPECT_EQ(box->lastInputText, c.typed);
      EXPECT_TRUE(analytics.events.empty());
    }
    // Holds in both branches: after a refusal the input box does not come back by itself.
    EXPECT_FALSE(box->isOpen());
  }
}

TEST_F(MessageBoxTest, MessageBoxToggleStateIsCapturedOnPress) {
  MessageBoxView view = makeView("Age");
  view.showToggleButton = true;
  view.defaultToggleButtonState = false;
  view.toggleButtonInfo = "I am over 16";
  view.open();
  EXPECT_TRUE(box->toggleButtonRoot->activeSelf());
  EXPECT_FALSE(box->toggleButton->isOn());
  EXPECT_EQ(box->toggleButtonInfo->text(), "I am over 16");
  box->toggleButton->setIsOn(true);
  // Cancel is used on purpose: the toggle's state is stored even when the user declines.
  box->OnCancelPressed();
  EXPECT_TRUE(box->lastToggleButtonPosition);
  makeView("NoToggle").open();
  // The toggle area has to be hidden again for a view that doesn't ask for it, as the same box
  // object is reused.
  EXPECT_FALSE(box->toggleButtonRoot->activeSelf());
}

TEST_F(MessageBoxTest, MessageBoxFillTemplates) {
  struct Case {
    // Chooses which fillTemplates overload is called, with one, two or three name and value pairs.
    int pairs;
    std::string title, content;
    // Placeholders without a matching pair stay as written, such as ${reward} with two pairs. The
    // two characters backslash and n become a real line break.
    std::string finalTitle, finalContent;
  } cases[] = {
      {1, "In ${time}", "Wait ${time}\\nplease", "In 5 min", "Wait 5 min\nplease"},
      {2, "${title}", "${reward} for ${price}", "Chest", "${reward} for 10"},
      {3, "${title}!", "${reward} for ${price}, ${gamename}", "Chest!", "gold for 10, ${gamename}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    MessageBoxView view;
    view.title = c.title;
    view.content = c.content;
    view.smallContent = c.content;
    if (c.pairs == 1) view.fillTemplates("time", "5 min");
    if (c.pairs == 2) view.fillTemplates("title", "Chest", "price", "10");
    if (c.pairs == 3) view.fillTemplates("title", "Chest", "price", "10", "reward", "gold");
    EXPECT_EQ(view.finalTitle, c.finalTitle);
    EXPECT_EQ(view.finalContent, c.finalContent);
    EXPECT_EQ(view.finalSmallContent, c.finalContent);
    // Filling writes only to the final texts, so the source keeps its placeholders and can be
    // filled again with other values.
    EXPECT_EQ(view.title, c.title);
  }
}

// Without fillTemplates the raw texts are used; once filled, reopening keeps the filled texts.
TEST_F(MessageBoxTest, MessageBoxOpenPreparesFinalTexts) {
  MessageBoxView view = makeView("Hello ${name}");
  // In the source this is a backslash followed by n, as it would stand in a text file. Opening
  // turns it into a line break even without any template values.
  view.content = "a\\nb";
  view.open();
  EXPECT_EQ(box->title->text(), "Hello ${name}");
  EXPECT_EQ(box->content->text(), "a\nb");
  // An empty text hides its whole object, so it takes no room in the box.
  EXPECT_FALSE(box->smallContent->gameObject()->activeSelf());
  box->OnOkPressed();
  // Filling replaces the final title that the first open() had already prepared from the raw text.
  view.fillTemplates("name", "Wisp");
  view.open();
  box->OnOkPressed();
  // The third opening calls no fillTemplates and must not fall back to the raw title.
  view.open();
  EXPECT_EQ(box->title->text(), "Hello Wisp");
}

TEST_F(MessageBoxTest, MessageBoxChoiceEvent) {
  struct Case {
    Type type;
    std::vector<std::string> labels;
    // A custom box with one button offers no choice and sends no event. A visible close button
    // gives a second way out, and then the same press is reported as "Button0".
    bool closeX;
    Press press;
    std::string selection;  // empty: no event
  } cases[] = {
      {Type::OK_CANCEL, {}, false, Press::Ok, "OK_Yes"},
      {Type::YES_NO, {}, false, Press::Cancel, "Cancel_No"},
      {Type::CUSTOM, {"one"}, false, Press::Custom0, ""},
      {Type::CUSTOM, {"one"}, true, Press::Custom0, "Button0"},
      {Type::CUSTOM, {"one", "two"}, false, Press::Custom1, "Button1"},
      {Type::OK, {}, false, Press::Ok, ""},
      {Type::INPUT, {}, false, Press::Ok, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection + std::to_string(int(c.type)));
    analytics.events.clear();
    MessageBoxView view = makeView("Choice", c.type);
    view.customButtons = c.labels;
    view.closeXButtonVisible = c.closeX;
    // Analytics is switched on in every case, so a missing event is due to the kind of box alone.
    view.includeInAnalytics = true;
    view.analyticsId = "ChoiceEvent";
    view.open();
    EXPECT_EQ(box->closeXRoot->activeSelf(), c.closeX);
    // Twenty frames are about 0.33 seconds, which is rounded down to the "0.3" expected as the
    // read time.
    frames(20);
    press(box, c.press);
    if (c.selection.empty()) {
      EXPECT_TRUE(analytics.events.empty());
    } else {
      ASSERT_EQ(analytics.events.size(), 1u);
      EXPECT_EQ(analytics.events[0].name, "ChoiceEvent");
      // Both parameters are sent as text, the read time included.
      EXPECT_EQ(analytics.events[0].params,
                (AnalyticsParams{{"Selection", c.selection}, {"ReadTime", "0.3"}}));
    }
  }
}

TEST_F(MessageBoxTest, MessageBoxReadTimeSteps) {
  struct Case {
    double seconds;
    float expected;
  } cases[] = {{0.87, 0.8f}, {1.2, 1.0f}, {2.99, 2.75f}, {3.0, 3.0f}, {7.9, 7.5f}, {0.0, 0.0f}};
  // Times are rounded down in steps that widen with length: 0.87 falls to 0.8, 2.99 to the quarter
  // at 2.75, and 7.9 to the half at 7.5. A value already on a step, such as 3.0, stays put.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MessageBox::readTimeFor(c.seconds), c.expected) << c.seconds;
}

// Custom buttons get their labels; spare buttons are hidden.
TEST_F(MessageBoxTest, MessageBoxCustomLabelsAndMood) {
  MessageBoxView view = makeView("Pick", Type::CUSTOM);
  view.customButtons = {"Left", "Right"};
  view.mood = MessageBox::Mood::POSITIVE;
  view.open();
  EXPECT_TRUE(box->customRoot->activeSelf());
  EXPECT_FALSE(box->okCancelRoot->activeSelf());
  // The true also searches inactive children, so the label is found whatever state its object is
  // in.
  EXPECT_EQ(box->customButtons[1]->getComponentInChildren<Text>(true)->text(), "Right");
  EXPECT_TRUE(box->customButtons[1]->activeSelf());
  // Two labels for three wired buttons: the third has no text and must not show as an empty
  // button.
  EXPECT_FALSE(box->customButtons[2]->activeSelf());
  // The mood's number is the index into the roots. POSITIVE is 3, and the other four have to be
  // off.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(box->moodRoots[i]->activeSelf(), i == 3) << i;
}

TEST_F(MessageBoxTest, MessageBoxAmounts) {
  // Any component can act as the thing being counted here; a bare Behaviour is enough, because the
  // test looks only at the amount.
  Behaviour* coins = GameObject::create("Coins")->addComponent<Behaviour>();
  MessageBoxView view = makeView("Reward", Type::OK);
  view.setValueDisplay(Value(coins, 25));
  view.setValueDisplay(Value(coins, 0));  // a 0 amount keeps the previous value
  ASSERT_TRUE(view.commodityValue);
  EXPECT_EQ(view.commodityValue->getAmount(), 25.0f);
  view.commodityValueTemplate = "+${amount}";
  view.open();
  EXPECT_TRUE(box->valueDisplay->gameObject()->activeSelf());
  // The amount is a float, but a whole number is written without decimals: 25.0 gives "+25".
  EXPECT_EQ(box->valueDisplay->text(), "+25");
  box->OnOkPressed();
  // Setting an amount of 0 would leave the 25 in place, so removing the display takes its own
  // call.
  view.clearValueDisplay();
  view.open();
  EXPECT_FALSE(box->valueDisplay->gameObject()->activeSelf());
}

// Outside documents fill texts, numbers and flags but never choose the shown object.
TEST_F(MessageBoxTest, MessageBoxViewTransferTakesOnlyPlainFields) {
  MessageBoxView view;
  std::string err;
  // The document mixes fields that may be filled from outside with an object path and a modifier,
  // which must be ignored without spoiling the rest.
  std::optional<JSONNode> json = JSONNode::parse(
      R"({"title": "News", "content": "Hi", "type": 4, "customButtons": ["A", "B"], "showButtonsDelay": 1.5,
          "includeInAnalytics": true, "instantiateObject": "templates/Bomb", "modifier": {"name": "X", "type": "MessageBoxViewModifier"},
          "_imageFromResources": "ui/news+ui/frame"})",
      &err);
  ASSERT_TRUE(json) << err;
  JSONTransfer::JSONToObject(*json, &view);
  EXPECT_EQ(view.title, "News");
  EXPECT_EQ(view.content, "Hi");
  // The JSON key is "type" while the member is boxType, and the number 4 maps to CUSTOM.
  EXPECT_EQ(view.boxType, Type::CUSTOM);
  EXPECT_EQ(view.customButtons, (std::vector<std::string>{"A", "B"}));
  EXPECT_FLOAT_EQ(view.showButtonsDelay, 1.5f);
  EXPECT_TRUE(view.includeInAnalytics);
  EXPECT_TRUE(view.instantiateObject.empty());
  EXPECT_EQ(view.modifier.get(), nullptr);
  EXPECT_EQ(view.dynamicImage, "ui/news+ui/frame");
  // The transfer stores only the image's name in dynamicImage; no sprite is loaded at this point.
  EXPECT_FALSE(view.image);

  JSONNode out = JSONTransfer::objectToJSON(view);
  // Writing follows the same rule: the field refused on input and the derived final title are left
  // out, while modifyOnlyOnce is written although the input never set it.
  EXPECT_FALSE(out.has("instantiateObject"));
  EXPECT_FALSE(out.has("finalTitle"));
  EXPECT_TRUE(out.has("modifyOnlyOnce"));
}

// The image area takes the sprite's size, capped by the area's layout size read at creation;
// a single sprite shows on the set's first image and hides the parts layered over it.
TEST_F(MessageBoxTest, MessageBoxImageAreaSizing) {
  GameObject* area = GameObject::create("ImageArea", box->gameObject());
  area->addComponent<RectTransform>();
  LayoutElement* layout = area->addComponent<LayoutElement>();
  // These values act as the upper limits, 50 wide and 80 high.
  layout->preferredWidthValue = 50;
  layout->preferredHeightValue = 80;
  GameObject* picture = GameObject::create("Picture", area);
  picture->addComponent<RectTransform>();
  UIImages* set = picture->addComponent<UIImages>();
  GameObject* bottom = GameObject::create("Bottom", picture);
  bottom->addComponent<RectTransform>();
  GameObject* over = GameObject::create("Over", picture);
  over->addComponent<RectTransform>();
  // Order matters: the first entry receives a single sprite, and the later one is the layer that
  // gets hidden.
  set->images = {Ref<Image>(bottom->addComponent<Image>()), Ref<Image>(over->addComponent<Image>())};
  box->images = Ref<UIImages>(set);
  area->setActive(false);

  // The buffer has four bytes for each of the 100 by 40 pixels, all at full value.
  auto sprite = Sprite::ofTexture(Texture::fromPixels(100, 40, std::vector<uint8_t>(100 * 40 * 4, 255)));
  ASSERT_TRUE(sprite);
  MessageBoxView view = makeView("Picture", Type::OK);
  view.setImage(sprite);
  view.open();
  EXPECT_TRUE(area->activeSelf());
  // Each axis is capped separately: the width of 100 is cut to 50, while the height of 40 is under
  // 80 and stays. The proportions of the sprite are not kept.
  EXPECT_FLOAT_EQ(layout->preferredWidthValue, 50.0f);
  EXPECT_FLOAT_EQ(layout->preferredHeightValue, 40.0f);
  EXPECT_EQ(set->firstSprite(), sprite);
  EXPECT_FALSE(over->activeSelf());
  // Closing also removes the sprite from the set, so an old picture can't show up in the next box.
  box->OnOkPressed();
  EXPECT_FALSE(area->activeSelf());
  EXPECT_FALSE(set->firstSprite());

  // A view without an image must leave the area hidden, although the box has just shown one.
  makeView("Plain", Type::OK).open();
  EXPECT_FALSE(area->activeSelf());
}

namespace {

// Hears a message box result by name, as a scene-wired listener does.
class ResultListener : public Behaviour {
  TW_CLASS(ResultListener, Behaviour)
public:
  void heard(MessageBox::Result r) { results.push_back(int(r)); }
  std::vector<int> results;
};
// The name given here is what the "method" entry in the scene's JSON is matched against, so the
// two strings have to agree.
TW_REGISTER(ResultListener) { r.method("heard", &ResultListener::heard); }

}  // namespace

// A view's result event set in a scene file reaches the listener it names; a copy of the wiring
// (a template made twice) reaches the copy's listener, and the original's stays its own.
TEST_F(MessageBoxTest, MessageBoxResultWiredFromASceneFile) {
  std::string error;
  // The wiring names its listener by object path, component type and method name, so it becomes a
  // live link only when the scene is built.
  auto built = SceneBuilder::build(*JSONNode::parse(R"({"objects": [{"name": "Asker", "children": [
      {"name": "Listener", "components": [{"type": "ResultListener"}]},
      {"name": "Opener", "components": [{"type": "MessageBoxViewOpener", "view": {"type": 1, "title": "Wired",
        "readyCallback": [{"target": "Asker/Listener", "component": "ResultListener", "method": "heard"}]}}]}]}]})"),
                                   "wired", error);
  ASSERT_TRUE(built) << error;
  // The pointer is taken before the build result is moved into the scene below; the object itself
  // lives on there.
  GameObject* asker = built->roots[0].get();
  SceneBuilder::attach(SceneManager::activeScene(), std::move(*built));
  // The copy is made after the wiring was resolved, so its event has to be redirected from the
  // original's listener to the copied one.
  GameObject* copy = instantiate(asker);
  ASSERT_TRUE(copy);
  auto* listener = asker->child(0)->getComponent<ResultListener>();
  auto* copiedListener = copy->child(0)->getComponent<ResultListener>();

  asker->child(1)->getComponent<MessageBoxViewOpener>()->open();
  ASSERT_TRUE(box->isOpen());
  // The original gets Cancel and the copy gets OK. With different answers, a result sent to the
  // wrong listener shows up in the lists below.
  box->OnCancelPressed();
  copy->child(1)->getComponent<MessageBoxViewOpener>()->open();
  box->OnOkPressed();
  // Exactly one entry on each side also rules out that both listeners hear the same press.
  EXPECT_EQ(listener->results, (std::vector<int>{int(MessageBox::Result::CANCEL)}));
  EXPECT_EQ(copiedListener->results, (std::vector<int>{int(MessageBox::Result::OK)}));
}
