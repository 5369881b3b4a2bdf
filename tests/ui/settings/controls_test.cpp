// The step and text setting controls, the toggle's analytics report, the toggle icon, and the
// activation members that place templates or raise trigger entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/services/AnalyticsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIModule.h"
#include "services/Analytics.h"
#include "ui/InstantiateWhenEnabled.h"
#include "ui/KeyForButton.h"
#include "ui/MessageBox.h"
#include "ui/MultiToggleButton.h"
#include "ui/ReplaceShaders.h"
#include "ui/StringModifyButton.h"
#include "ui/ToggleButton.h"
#include "ui/ToggleButtonIcon.h"
#include "ui/settings/SettingsFixture.h"

using namespace engine;
using settingstest::SettingsTest;

namespace {

// Fixture for the step button. Every manager of steps it builds uses the key SPEED, so two of them
// in one test share a stored value.
class MultiToggleTest : public SettingsTest {
protected:
  // Builds the object inactive, fills in the fields and only then activates it, because the
  // component picks its starting step from the fields and the stored value when it comes alive.
  // Activated first, it would start with no steps and no key. One frame is run before the caller
  // gets the component.
  MultiToggleButton* make(std::vector<float> floats, bool remember = true) {
    GameObject* o = makeInactive("Multi");
    auto* m = o->addComponent<MultiToggleButton>();
    // Each root is named after its index, so activeChildren() gives the current step as text: with
    // three floats the children are "0", "1" and "2", and "1" means that step 1 shows alone.
    for (size_t i = 0; i < floats.size(); ++i) m->toggleRoots.emplace_back(GameObject::create(std::to_string(i), o));
    m->toggleFloats = std::move(floats);
    m->rememberSelection = remember;
    m->rememberSelectionKey = "SPEED";
    o->setActive(true);
    frames(1);
    return m;
  }
};

}  // namespace

// Three float steps cycle 0, 1, 2, 0, storing each step's float and showing its root alone.
TEST_F(MultiToggleTest, CyclesThroughItsStepsStoringEachValue) {
  MultiToggleButton* m = make({0.25f, 0.5f, 1.0f});
  EXPECT_EQ(m->stepState, 0);
  EXPECT_EQ(activeChildren(m->gameObject()), "0");
  // From step 0 the presses lead to 1, 2, back to 0 and on to 1. The fourth press shows that
  // counting goes on normally after the wrap.
  const int steps[] = {1, 2, 0, 1};
  for (int expect : steps) {
    m->changeState();
    EXPECT_EQ(m->stepState, expect);
    // The fallback -1 is none of the three step values, so a press that stored nothing cannot pass
    // by accident.
    EXPECT_FLOAT_EQ(MultiToggleButton::getFloatValue("SPEED", -1), m->toggleFloats[size_t(expect)]);
    EXPECT_EQ(activeChildren(m->gameObject()), std::to_string(expect));
  }
}

// Pressed through its button, one step per press, also when the scene binds the button to it.
TEST_F(MultiToggleTest, ItsButtonStepsOncePerPressWithOrWithoutASceneBinding) {
  // With the binding, a press could reach changeState by two ways, the scene's call and the
  // component's own listener. Two steps on the first press would go from 0 to 2, which the check
  // for 1 catches.
  for (bool bound : {false, true}) {
    GameObject* o = makeInactive("Multi");
    auto* button = o->addComponent<Button>();
    auto* m = o->addComponent<MultiToggleButton>();
    m->toggleFloats = {0.25f, 0.5f, 1.0f};
    if (bound) {
      PersistentCall call;
      // A scene binding is a target and a method name as text. It is added before activation, as
      // it would be in a loaded scene.
      call.target = Ref<Object>(m);
      call.method = "changeState";
      button->onClick.persistent.push_back(call);
    }
    o->setActive(true);
    frames(1);
    button->press();
    EXPECT_EQ(m->stepState, 1) << bound;
    button->press();
    EXPECT_EQ(m->stepState, 2) << bound;
    Object::destroyImmediate(o);
  }
}

// A stored value restores the LAST step with exactly that value; no match keeps the step.
TEST_F(MultiToggleTest, RestoresTheStepOfTheStoredValue) {
  struct Case {
    bool stored;
    float value;
    int step;
  };
  // The steps are 0.25, 1.0, 0.5, 0.5. A stored 0.5 fits steps 2 and 3 and the later one wins, 1.0
  // fits step 1, and 0.75 fits none, so the step stays 0, as it does when nothing is stored.
  const Case cases[] = {{true, 0.5f, 3}, {true, 1.0f, 1}, {true, 0.75f, 0}, {false, 0, 0}};
  for (const Case& c : cases) {
    // Clears what the previous round stored. Without it the last case, which stores nothing, would
    // still find 0.75.
    Prefs::deleteAll();
    if (c.stored) MultiToggleButton::setFloatValue("SPEED", c.value);
    MultiToggleButton* m = make({0.25f, 1.0f, 0.5f, 0.5f});
    EXPECT_EQ(m->stepState, c.step) << c.value;
    EXPECT_EQ(activeChildren(m->gameObject()), std::to_string(c.step));
    Object::destroyImmediate(m->gameObject());
  }
}

// The same button with text steps: the stored "fi" is at index 1, so it starts there, and one
// change moves it to index 2 and stores "sv".
TEST_F(MultiToggleTest, TextStepsAndNoRemembering) {
  // Written through Prefs directly, which shows that the button reads the plain preference under
  // its key, with nothing added to the name.
  Prefs::setString("LANG", "fi");
  GameObject* o = makeInactive("Lang");
  auto* m = o->addComponent<MultiToggleButton>();
  m->valueType = MultiToggleButton::ValueType::String;
  m->toggleStrings = {"en", "fi", "sv"};
  m->rememberSelection = true;
  m->rememberSelectionKey = "LANG";
  o->setActive(true);
  frames(1);
  EXPECT_EQ(m->stepState, 1);
  m->changeState();
  EXPECT_EQ(MultiToggleButton::getStringValue("LANG", ""), "sv");

  // A second button with remembering off. The first half of the test works under LANG, so it
  // cannot be the source of a value under SPEED.
  MultiToggleButton* plain = make({1, 2}, false);
  plain->changeState();
  EXPECT_FALSE(MultiToggleButton::hasValue("SPEED")) << "not remembered: nothing stored";
}

// Only an OK takes the typed text, which is stored under the key (even when not remembering).
TEST_F(SettingsTest, StringModifyButtonStoresTheTypedTextOnOk) {
  // The button is not given this box anywhere below. It finds it by itself when it needs the typed
  // text.
  auto* box = GameObject::create("MessageBox")->addComponent<MessageBox>();
  // Stored before the button is activated, so that the start has a choice between "Old" and the
  // default "Player". The stored text has to win.
  StringModifyButton::setSelectedString("NAME", "Old");
  GameObject* o = makeInactive("Name");
  auto* display = GameObject::create("Display", o)->addComponent<Text>();
  auto* b = o->addComponent<StringModifyButton>();
  b->rememberSelection = true;
  b->rememberSelectionKey = "NAME";
  b->defaultStringValue = "Player";
  b->stringDisplay = Ref<Text>(display);
  o->setActive(true);
  frames(1);
  EXPECT_EQ(b->stringValue, "Old");
  EXPECT_EQ(display->text(), "Old");

  // Setting the text and calling setValueResult directly stands in for the dialog, so no box has
  // to be opened or clicked.
  box->lastInputText = "Typed";
  // The box already holds "Typed" at this point. A button that took the text without looking at
  // the result would fail here.
  b->setValueResult(MessageBox::Result::CANCEL);
  EXPECT_EQ(b->stringValue, "Old");
  b->setValueResult(MessageBox::Result::OK);
  EXPECT_EQ(b->stringValue, "Typed");
  EXPECT_EQ(display->text(), "Typed");
  EXPECT_EQ(StringModifyButton::getSelectedString("NAME", ""), "Typed");
}

namespace {
// Keeps each event as one line of text in the order sent, so a test can count the events and
// search them for parts.
class EventLog final : public AnalyticsService {
public:
  void sendEvent(std::string_view name, const AnalyticsParams& params) override {
    std::string line(name);
    // An event E with the parameters a=1 and b=2 becomes "E a=1 b=2". The order of the pairs is
    // that of the container, so tests should look for single pairs and not compare the whole line.
    for (auto& [k, v] : params) line += " " + k + "=" + v;
    lines.push_back(line);
  }
  void setEnabled(bool) override {}
  // Reports itself as enabled whatever setEnabled was told, so a sender that asks first is not
  // held back.
  bool enabled() const override { return true; }
  std::vector<std::string> lines;
};
}  // namespace

// The toggle starts on, so the one change turns it off and the report has to carry the new value,
// False, with the preference key as its id.
TEST_F(SettingsTest, ToggleReportsItsStoredChangesWhenAsked) {
  EventLog events;
  ServiceSet set;
  set.systemInfo = &device;
  set.analytics = &events;
  // The services are installed before the Analytics component and the toggle are made, so the log
  // is in place before either of them can send anything.
  Services::install(set);
  GameObject::create("Analytics")->addComponent<Analytics>();
  GameObject* o = makeInactive("Toggle");
  auto* t = o->addComponent<ToggleButton>();
  t->state = true;
  t->rememberSelection = true;
  t->rememberSelectionKey = "SETTING_SOUNDFX";
  t->includeInAnalytics = true;
  o->setActive(true);
  frames(1);
  t->changeState();
  // One line after the change also means that the activation and the first frame reported nothing.
  // It is an ASSERT because the next checks index the first line.
  ASSERT_EQ(events.lines.size(), 1u);
  EXPECT_NE(events.lines[0].find("Toggle"), std::string::npos);
  EXPECT_NE(events.lines[0].find("id=SETTING_SOUNDFX"), std::string::npos);
  EXPECT_NE(events.lines[0].find("Value=False"), std::string::npos);
  // Changed after the start to show that the flag is looked at when the state changes and not kept
  // from the activation.
  t->includeInAnalytics = false;
  t->changeState();
  EXPECT_EQ(events.lines.size(), 1u);
}

// The checks compare with isOn() and not with a fixed sprite, so the test holds whichever state a
// new Toggle starts in. Two flips cover both directions.
TEST_F(SettingsTest, ToggleButtonIconFollowsTheToggle) {
  // Two by two pixels at four bytes each make the 16 bytes. The two sprites are cut from the one
  // texture and differ in their rectangles.
  auto tex = Texture::fromPixels(2, 2, std::vector<uint8_t>(16, 255));
  auto on = Sprite::create(tex, {0, 0, 2, 2}), off = Sprite::create(tex, {0, 0, 1, 1});
  GameObject* o = makeInactive("Sound");
  auto* image = o->addComponent<Image>();
  auto* toggle = o->addComponent<Toggle>();
  auto* icon = o->addComponent<ToggleButtonIcon>();
  icon->onIcon = on;
  icon->offIcon = off;
  o->setActive(true);
  frames(1);
  EXPECT_EQ(image->sprite, toggle->isOn() ? on : off);
  toggle->setIsOn(!toggle->isOn());
  // No frame runs between the flip and this check, so the icon has to follow within setIsOn itself
  // and not at a later update.
  EXPECT_EQ(image->sprite, toggle->isOn() ? on : off);
  toggle->setIsOn(!toggle->isOn());
  EXPECT_EQ(image->sprite, toggle->isOn() ? on : off);
}

// While enabled a copy sits in the placement reference; disabling destroys it.
TEST_F(SettingsTest, InstantiateWhenEnabledHoldsACopyWhileEnabled) {
  GameObject* proto = makeInactive("Proto");
  GameObject* place = GameObject::create("Place");
  auto* ref = place->addComponent<PlacementReference>();
  ref->applyScale = false;
  GameObject* o = makeInactive("Holder");
  auto* w = o->addComponent<InstantiateWhenEnabled>();
  w->proto = Ref<GameObject>(proto);
  w->placementReference = Ref<PlacementReference>(ref);
  o->setActive(true);
  // Checked without running a frame: the copy is made during the activation. The ASSERT guards the
  // dereference in the next line.
  ASSERT_NE(w->instance.get(), nullptr);
  EXPECT_EQ(w->instance->transform()->parent(), place->transform());
  // A second reference to this very copy, since the component may clear or replace its own. It
  // reads as null once the object is destroyed, which is what the check after the frame relies on.
  Ref<GameObject> made = w->instance;
  o->setActive(false);
  frames(1);
  EXPECT_EQ(made.get(), nullptr);
  o->setActive(true);
  EXPECT_NE(w->instance.get(), nullptr) << "a fresh copy at the next enable";
}

// The entry of the other type sits between the two matching ones, so the expected "down0", "down2"
// shows that the search neither stops at the first match nor at a mismatch, and that it keeps the
// list order.
TEST_F(SettingsTest, KeyForButtonRaisesOnlyTheEntriesOfItsType) {
  GameObject* o = makeInactive("Keyed");
  auto* trigger = o->addComponent<EventTrigger>();
  std::vector<std::string> raised;
  trigger->triggers.resize(3);
  trigger->triggers[0].eventID = EventTriggerType::PointerDown;
  trigger->triggers[0].callback.addPermanentListener([&] { raised.push_back("down0"); });
  trigger->triggers[1].eventID = EventTriggerType::PointerClick;
  trigger->triggers[1].callback.addPermanentListener([&] { raised.push_back("click"); });
  trigger->triggers[2].eventID = EventTriggerType::PointerDown;
  trigger->triggers[2].callback.addPermanentListener([&] { raised.push_back("down2"); });
  auto* k = o->addComponent<KeyForButton>();
  k->triggerType = EventTriggerType::PointerDown;
  o->setActive(true);
  frames(1);
  EXPECT_EQ(k->eventTrigger.get(), trigger) << "the own trigger by default";
  // Called directly, so neither a key press nor the check for covering UI takes part here.
  k->callEvents(trigger);
  EXPECT_EQ(raised, (std::vector<std::string>{"down0", "down2"}));
  EXPECT_FALSE(k->userCanTouchTheButton()) << "nothing of the UI under it";
}

// The key presses a button of an overlay canvas (its position is in screen pixels) only while
// nothing else of the UI covers it.
TEST_F(SettingsTest, KeyForButtonPressesAnOverlayButtonOnlyWhenUncovered) {
  UIModule ui;  // lays the canvas out
  engine_->addModule(&ui);
  // The scene's main camera does not see the overlay; the button's pixels are its position.
  GameObject* cameraObject = GameObject::create("Main Camera");
  cameraObject->setTag("MainCamera");
  cameraObject->transform()->setPosition(Vector3(0, 0, 10));
  cameraObject->addComponent<Camera>()->orthographicSize = 5;
  GameObject* canvasObject = GameObject::create("Canvas");
  canvasObject->addComponent<RectTransform>();
  canvasObject->addComponent<Canvas>();
  // Both images get the same size and position, so the panel made later covers the button
  // completely.
  auto makeImage = [&](const char* name, Vector2 position) {
    GameObject* o = GameObject::create(name, canvasObject);
    auto* rt = o->addComponent<RectTransform>();
    rt->setSizeDelta({120, 60});
    rt->setAnchoredPosition(position);
    o->addComponent<Image>();
    return o;
  };
  GameObject* pause = makeImage("Pause", {150, 300});
  int clicks = 0;
  pause->addComponent<Button>()->onClick.addPermanentListener([&] { ++clicks; });
  auto* key = pause->addComponent<KeyForButton>();
  key->key = KeyCode::Escape;
  frames(1);
  auto press = [&] { pressKey(KeyCode::Escape); };
  press();
  EXPECT_EQ(clicks, 1);
  // A panel drawn over it (a later sibling) takes the touch.
  makeImage("Panel", {150, 300});
  press();
  EXPECT_EQ(clicks, 1);
  // Input keeps its state outside the fixture's objects, so it is cleared to keep the Escape key
  // from reaching later tests.
  Input::reset();
  // The engine was given the address of a local, so the module has to be taken out before ui goes
  // out of scope.
  engine_->removeModule(&ui);
}

// One press of a key presses one button: a question's button that closes the question does not
// uncover, in the same press, the button under it bound to the same key (the back key would
// answer the question and ask it again at once). The next press reaches the uncovered button.
TEST_F(SettingsTest, KeyForButtonOnePressPressesOneButton) {
  UIModule ui;
  engine_->addModule(&ui);
  GameObject* cameraObject = GameObject::create("Main Camera");
  cameraObject->setTag("MainCamera");
  cameraObject->transform()->setPosition(Vector3(0, 0, 10));
  cameraObject->addComponent<Camera>()->orthographicSize = 5;
  GameObject* canvasObject = GameObject::create("Canvas");
  canvasObject->addComponent<RectTransform>();
  canvasObject->addComponent<Canvas>();
  GameObject* back = GameObject::create("Back", canvasObject);
  back->addComponent<RectTransform>();
  GameObject* question = GameObject::create("Question", canvasObject);  // drawn over Back
  question->addComponent<RectTransform>();
  // Both buttons get the same place and size, so Stay hides Pause exactly as long as the question
  // is active.
  auto makeButton = [&](const char* name, GameObject* parent) {
    GameObject* o = GameObject::create(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->setSizeDelta({120, 60});
    rt->setAnchoredPosition({150, 300});
    o->addComponent<Image>();
    return o;
  };
  // The question's button is made, and so runs, first.
  GameObject* stay = makeButton("Stay", question);
  GameObject* pause = makeButton("Pause", back);
  int stays = 0, pauses = 0;
  stay->addComponent<Button>()->onClick.addPermanentListener([&] {
    ++stays;
    // From here on nothing covers Pause, although the same key press is still being handled. That
    // is the moment the test is about.
    question->setActive(false);
  });
  pause->addComponent<Button>()->onClick.addPermanentListener([&] { ++pauses; });
  // This order matters. If Pause were handled first it would still be covered, and the test would
  // pass without proving anything.
  stay->addComponent<KeyForButton>()->key = KeyCode::Escape;
  pause->addComponent<KeyForButton>()->key = KeyCode::Escape;
  frames(1);
  auto press = [&] { pressKey(KeyCode::Escape); };
  press();
  EXPECT_EQ(stays, 1);
  EXPECT_EQ(pauses, 0) << "the press that closed the question pressed nothing under it";
  // The question is inactive by now, so the same key reaches Pause, which shows that the first
  // press did not block the key for good.
  press();
  EXPECT_EQ(pauses, 1);
  Input::reset();
  engine_->removeModule(&ui);
}

// The replacement needs a level strictly below the maximum: level 0 with maximum 1 is replaced,
// level 1 with maximum 1 is not, and a maximum of -1 turns it off for every level.
TEST_F(SettingsTest, ReplaceShadersOnlyBelowItsQualityLevel) {
  struct Case {
    int level, maximum;
    bool replaced;
  };
  const int top = QualitySettings::levelCount() - 1;
  const Case cases[] = {{0, -1, false}, {0, 1, true}, {1, 1, false}, {top, top + 1, true}};
  for (const Case& c : cases) {
    // Set before the component is activated, because the level is compared as it comes alive.
    QualitySettings::setQualityLevel(c.level);
    GameObject* camObject = GameObject::create("Cam");
    auto* cam = camObject->addComponent<Camera>();
    GameObject* o = makeInactive("Replace");
    auto* r = o->addComponent<ReplaceShaders>();
    r->targetCamera = Ref<Camera>(cam);
    r->replaceShader = Material::create();
    r->replaceTag = "Water";
    r->maximumQualityLevel = c.maximum;
    o->setActive(true);
    frames(1);
    EXPECT_EQ(cam->replacementMaterial() != nullptr, c.replaced) << c.level << " below " << c.maximum;
    EXPECT_EQ(cam->replacementTag(), c.replaced ? "Water" : "");
    Object::destroyImmediate(o);
    Object::destroyImmediate(camObject);
  }
  // The quality level is global and outlives the objects of the test, so it is put on the highest
  // level for whatever runs next.
  QualitySettings::setQualityLevel(top);
}
