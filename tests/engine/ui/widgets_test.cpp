/*
 * Drives toggles, a slider, an input field and a button's interactable state the way a user and a
 * game would: by taps, drags and queued keys, and by direct setter calls. Cases place controls at
 * known offsets from the canvas centre, pixel (270, 480), send input there, and then read the
 * control's state and the events its listeners recorded. Queued text and keys take effect in the
 * next frame, so a frames call stands between queueing and checking. Steps within a case build on
 * each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/core/Text.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace uitest {

using namespace engine;

class UIWidgets : public UITest {
protected:
  // Runs before each case on a new fixture object, so no canvas or control carries over from one
  // case to the next.
  void SetUp() override {
    UITest::SetUp();
    makeEventSystem();
    canvas = makeCanvas("Canvas");
  }
  Canvas* canvas = nullptr;
};

TEST_F(UIWidgets, TogglesInAGroupKeepOneOn) {
  GameObject* groupObj = makeRect("Group", canvas->gameObject(), {300, 100})->gameObject();
  auto* group = groupObj->addComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    Image* img = makeImage(engine::cat("T", i), groupObj, {80, 80}, {-100.0f + 100.0f * float(i), 0});
    Toggle* t = img->gameObject()->addComponent<Toggle>();
    // A new toggle starts switched on, so the second and third are turned off before they join the
    // group. Doing this silently and before the listener is added keeps the log empty until the
    // first tap.
    t->setIsOnWithoutNotify(i == 0);
    t->setGroup(group);
    t->onValueChanged.addPermanentListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? " on" : " off")); });
    toggles.push_back(t);
  }
  frames(1);
  tap({270, 480});  // the middle toggle
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  // The toggle that loses its place reports first, then the one tapped.
  EXPECT_EQ(log, (std::vector<std::string>{"0 off", "1 on"}));
  tap({270, 480});  // the last one on cannot be switched off
  EXPECT_TRUE(toggles[1]->isOn());
  group->allowSwitchOff = true;
  tap({270, 480});
  EXPECT_FALSE(group->anyTogglesOn());

  // Outside a group a toggle simply flips.
  Toggle* lone = makeImage("Lone", canvas->gameObject(), {50, 50}, {0, 300})->gameObject()->addComponent<Toggle>();
  // The lone toggle is centred on pixel (270, 480 + 300) and starts on, so the first tap turns it
  // off.
  frames(1);
  tap({270, 780});
  EXPECT_FALSE(lone->isOn());
  tap({270, 780});
  EXPECT_TRUE(lone->isOn());
}

TEST_F(UIWidgets, SliderClampsRoundsAndFollowsTheDrag) {
  // A 200-wide slider with a stretched fill area and a handle area.
  Image* bg = makeImage("Slider", canvas->gameObject(), {200, 20});
  Slider* s = bg->gameObject()->addComponent<Slider>();
  RectTransform* fillArea = makeRect("FillArea", bg->gameObject(), {0, 0});
  // Anchors at the parent's corners with a size of zero make the area exactly as large as the
  // slider. The handle area is set up the same way, so a pixel offset divided by 200 is the
  // slider's fraction.
  fillArea->setAnchorMin({0, 0});
  fillArea->setAnchorMax({1, 1});
  RectTransform* fill = makeImage("Fill", fillArea->gameObject(), {0, 0})->rectTransform();
  RectTransform* handleArea = makeRect("HandleArea", bg->gameObject(), {0, 0});
  handleArea->setAnchorMin({0, 0});
  handleArea->setAnchorMax({1, 1});
  RectTransform* handle = makeImage("Handle", handleArea->gameObject(), {10, 0})->rectTransform();
  s->fillRect = fill;
  s->handleRect = handle;
  std::vector<float> seen;
  s->onValueChanged.addPermanentListener([&](float v) { seen.push_back(v); });

  s->setValue(0.25f);
  // The slider moves its parts by their anchors: the fill ends, and the handle sits, at the
  // value's fraction of its area.
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.25f);
  // Beyond the default range of 0 to 1, so it is clamped to 1 and the listener receives the
  // clamped value.
  s->setValue(7.0f);
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  s->setValue(1.0f);  // unchanged: no event
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));

  s->maxValue = 10;
  s->wholeNumbers = true;
  // Rounded to 4, which is 0.4 of the range 0 to 10.
  s->setValue(3.6f);
  EXPECT_FLOAT_EQ(s->value(), 4.0f);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.4f);

  // A press on the track jumps to it; the drag follows without a threshold.
  s->wholeNumbers = false;
  s->maxValue = 1;
  s->setValue(0);
  frames(1);
  // The track starts at x 170 and is 200 wide: 150 / 200 = 0.75, and for the move below 52 / 200 =
  // 0.26.
  pressAt({170 + 150, 480});  // three quarters along
  EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
  moveTo({170 + 52, 480});
  EXPECT_NEAR(s->value(), 0.26f, 1e-3f);
  // Left of the track's start: the drag goes on outside the control and the value stops at the
  // minimum.
  moveTo({50, 480});
  EXPECT_FLOAT_EQ(s->value(), 0.0f);
  releaseAt({50, 480});

  s->direction = Slider::Direction::RightToLeft;
  s->setValue(0.25f);
  // Mirrored: the fill now runs from 1 - 0.25 = 0.75 to the right end.
  EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.75f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
}

TEST_F(UIWidgets, InputFieldTakesTypingWhileFocused) {
  Image* box = makeImage("Field", canvas->gameObject(), {200, 40});
  Text* label = makeRect("Text", box->gameObject(), {200, 40})->gameObject()->addComponent<Text>();
  Image* hint = makeImage("Placeholder", box->gameObject(), {200, 40});
  // With the placeholder and the label out of hit testing, a tap lands on the box that carries the
  // field.
  hint->raycastTarget = false;
  label->raycastTarget = false;
  InputField* f = box->gameObject()->addComponent<InputField>();
  f->textComponent = label;
  f->placeholder = hint;
  f->characterLimit = 5;
  std::vector<std::string> ended;
  int changes = 0;
  f->onEndEdit.addPermanentListener([&](std::string s) { ended.push_back(s); });
  f->onValueChanged.addPermanentListener([&](std::string) { ++changes; });
  frames(1);

  // This text must be dropped, not saved up: after the tap the field reads "hello" and nothing of
  // it.
  Input::queueText("ignored");  // not focused yet
  frames(1);
  EXPECT_EQ(f->text(), "");
  tap({270, 480});
  EXPECT_TRUE(f->isFocused());
  Input::queueText("hello world");
  frames(1);
  EXPECT_EQ(f->text(), "hello");  // cut at the limit
  EXPECT_EQ(label->text(), "hello");
  // The placeholder is hidden by deactivating its object as soon as there is text.
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  Input::queueKey(KeyCode::Backspace, true);
  frames(1);
  Input::queueKey(KeyCode::Backspace, false);
  Input::queueText("\xC3\xA9x");  // a two-byte character counts as one
  frames(1);
  // Four characters were left, so the accented one is the fifth and the x no longer fits. Counted
  // in bytes it would have made six and been refused.
  EXPECT_EQ(f->text(), "hell\xC3\xA9");
  Input::queueKey(KeyCode::Return, true);
  frames(1);
  Input::queueKey(KeyCode::Return, false);
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"hell\xC3\xA9"}));
  // One for "hello", one for the backspace, one for the accented letter; ending the edit adds
  // none.
  EXPECT_EQ(changes, 3);
  Input::queueText("zz");
  frames(1);
  EXPECT_EQ(f->text(), "hell\xC3\xA9");

  // Numbers only; a press elsewhere ends the edit.
  f->setText("");
  // Zero does not cut the text to nothing; the four characters below get in.
  f->characterLimit = 0;
  f->contentType = InputField::ContentType::IntegerNumber;
  tap({270, 480});
  Input::queueText("-12a3-");
  frames(1);
  // A minus is kept only at the front; the letter and the trailing minus are dropped.
  EXPECT_EQ(f->text(), "-123");
  tap({20, 20});
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended.back(), "-123");
  // Focus is gone, but the field is not empty, so the placeholder stays hidden.
  EXPECT_FALSE(hint->gameObject()->activeSelf());
}

}  // namespace uitest

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace uitest {

// A control asks every frame whether the groups above let it act; the answer follows each
// change to them and to its place, one change after the other on one tree.
TEST_F(UIWidgets, ControlFollowsTheGroupsAboveIt) {
  // Hides the fixture's member of the same name; this tree hangs on a canvas of its own.
  Canvas* canvas = makeCanvas("Canvas");
  RectTransform* outer = makeRect("Outer", canvas->gameObject(), {300, 300});
  CanvasGroup* outerGroup = outer->gameObject()->addComponent<CanvasGroup>();
  RectTransform* inner = makeRect("Inner", outer->gameObject(), {200, 200});
  RectTransform* locked = makeRect("Locked", canvas->gameObject(), {200, 200});
  Image* image = makeImage("Button", inner->gameObject(), {100, 100});
  Button* button = image->gameObject()->addComponent<Button>();
  // Both groups are created inside the cases; capture by reference lets later cases reach them.
  CanvasGroup* innerGroup = nullptr;
  CanvasGroup* lockedGroup = nullptr;

  struct Case {
    const char* change;
    std::function<void()> apply;
    bool interactable;
  };
  // Each expected answer assumes all the changes above it. Disabling the inner group, for example,
  // gives false because its ignoreParentGroups no longer counts and the outer group is still
  // closed.
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"the outer group closed", [&] { outerGroup->interactable = false; }, false},
      {"an inner group ignoring it",
       [&] {
         innerGroup = inner->gameObject()->addComponent<CanvasGroup>();
         innerGroup->ignoreParentGroups = true;
       },
       true},
      {"the inner group disabled", [&] { innerGroup->setEnabled(false); }, false},
      {"the inner group removed, the outer open",
       [&] {
         Object::destroyImmediate(innerGroup);
         outerGroup->interactable = true;
       },
       true},
      {"moved under a closed group",
       [&] {
         lockedGroup = locked->gameObject()->addComponent<CanvasGroup>();
         lockedGroup->interactable = false;
         // The inner and outer groups are open by now, so only the new parent can make the answer
         // false.
         image->gameObject()->setParent(locked->gameObject(), false);
       },
       false},
      {"that group removed", [&] { Object::destroyImmediate(lockedGroup); }, true},
      {"the control itself switched off", [&] { button->setInteractable(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // The result is dropped on purpose: asking before the change means that an answer remembered
    // from here would be caught as out of date below.
    button->isInteractable();
    c.apply();
    EXPECT_EQ(button->isInteractable(), c.interactable);
    // The answer must equal the control's own switch combined with the groups' verdict for its
    // object; in the last case the groups allow it and the switch alone says no.
    EXPECT_EQ(button->isInteractable(), button->interactable() && CanvasGroup::interactableFor(image->gameObject()));
  }
}

}  // namespace uitest
