// Views of one key of bound JSON: each value type in a label, the state read before the data,
// the first target that is set, objects switched by a key or a bool; and a label that follows
// a scene object on a canvas.
#include <gtest/gtest.h>

#include "../support/UiWorld.h"
#include "engine/core/Transform.h"
#include "engine/json/JSON.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/CountingText.h"
#include "ui/ObjectAttachedLabel.h"
#include "ui/PrefsValueActivator.h"
#include "ui/PrefsValueViewer.h"
#include "ui/SceneObjectSetValueDisplay.h"
#include "ui/ValueFormatter.h"

namespace uitest {
namespace {

using namespace engine;
using Type = PrefsValueViewer::ValueType;

// The text must be valid JSON, since the parse result is dereferenced directly.
JSONParamizerStatic json(const char* text) { return JSONParamizerStatic(*JSONNode::parse(text)); }

struct Viewer {
  GameObject* object;
  PrefsValueViewer* viewer;
  Text* label;
};

// The label starts as "old" so that a test can tell a viewer that wrote nothing from one that
// wrote an empty text. The label is the one target linked here; a test that wants another kind
// adds it to the returned viewer before binding data.
Viewer makeViewer(const char* key, Type type) {
  GameObject* g = GameObject::create("Viewer");
  Viewer v{g, g->addComponent<PrefsValueViewer>(), g->addComponent<Text>()};
  v.viewer->key = key;
  v.viewer->valueType = type;
  v.viewer->label = Ref<Text>(v.label);
  v.label->setText("old");
  return v;
}

// A fresh viewer per row draws one value through a shared formatter. The multiplier comes before
// the cut to the type: 0.257 × 100 = 25.7 shows 25, and -2.9 shows -2, so Int drops the fraction
// toward zero. Percentage stops at 100, so 1.7 shows +100%, while 0.5 × 0.5 = 0.25 shows 25%. A
// String key that holds a number writes an empty text, unlike a missing key, which leaves "old".
TEST_F(UiWorld, PrefsValueViewerShowsEachValueTypeInItsLabel) {
  GameObject* f = GameObject::create("Formats");
  auto* formats = f->addComponent<ValueFormatter>();
  // The Float row needs this one decimal: 1.25 × 2 = 2.5 shows as +2.5.
  formats->numberFormat.decimalAmount = 1;
  formats->numberFormat.showOnlyNonzeroDecimals = true;
  // The prefixes D, DT and T differ so that the shown text proves which of the three formats the
  // value type picked.
  formats->dateTimeFormat.formatDateString = "D ${day} ${month} ${year}";
  formats->dateTimeFormat.formatDateTimeString = "DT ${day} ${hour}:${minute}";
  formats->dateTimeFormat.formatTimeString = "T ${hour}:${minute}";
  // 2001-02-03 04:05 counted from 2001-01-01 00:00.
  const double feb3 = (33 * 24 + 4) * 3600.0 + 5 * 60;
  // 33 days are the 31 of January and 2 of February; with 4 h 5 min that makes 2865900 seconds.
  // std::to_string adds a decimal point and zeros, which JSON still reads as a number.
  const std::string data = "{\"v\": " + std::to_string(feb3) + "}";
  struct Case {
    Type type;
    std::string data;
    float multiply;
    // Asks for a plus on positive numbers: 3 shows +3, while 0 stays bare and a negative number
    // has its minus anyway.
    bool sign;
    std::string shown;
  } cases[] = {
      {Type::Int, R"({"v": 0.257})", 100, false, "25"},
      {Type::Int, R"({"v": 3})", 1, true, "+3"},
      {Type::Int, R"({"v": 0})", 1, true, "0"},
      {Type::Int, R"({"v": -2.9})", 1, true, "-2"},
      {Type::Float, R"({"v": 1.25})", 2, true, "+2.5"},
      {Type::Date, data, 1, false, "D 3rd Feb 2001"},
      {Type::DateTime, data, 1, false, "DT 3rd 4:5"},
      {Type::Time, data, 1, false, "T 4:5"},
      {Type::Timespan, R"({"v": 125})", 1, false, "2 min 5 sec"},
      {Type::String, R"({"v": "Shiny"})", 1, false, "Shiny"},
      {Type::String, R"({"v": 7})", 1, false, ""},
      {Type::Percentage, R"({"v": 1.7})", 1, true, "+100%"},
      {Type::Percentage, R"({"v": -0.25})", 1, true, "-25%"},
      {Type::Percentage, R"({"v": 0.5})", 0.5, false, "25%"},
      // Nothing is written when the key is missing or the type is None.
      {Type::Int, R"({"w": 3})", 1, false, "old"},
      {Type::String, R"({"w": "x"})", 1, false, "old"},
      {Type::None, R"({"v": 3})", 1, false, "old"},
  };
  for (const Case& c : cases) {
    Viewer v = makeViewer("v", c.type);
    v.viewer->formatter = Ref<ValueFormatter>(formats);
    v.viewer->valueMultiply = c.multiply;
    v.viewer->alwaysIncludeSignOnNumber = c.sign;
    // With this set the binding itself draws, so the loop needs no refresh(). The fields above
    // must be filled in before setParamizer, because the text is made during that call.
    v.viewer->updateOnInit = true;
    v.viewer->setParamizer(json(c.data.c_str()), nullptr);
    EXPECT_EQ(v.label->text(), c.shown) << int(c.type) << " " << c.data;
  }
}

// Both sources have a "level" (4 in the data, 2 in the state), so the number shown tells which one
// answered; "title" is in the data alone and tests the fallback.
TEST_F(UiWorld, PrefsViewerReadsTheStateBeforeTheDataAndRereadsAtEachRefresh) {
  JSONParamizerStatic data = json(R"({"title": "Cap", "level": 4})");
  JSONParamizerStatic state = json(R"({"level": 2})");
  struct Case {
    const char* key;
    bool useState;
    const char* shown;
  } cases[] = {
      {"level", true, "2"},   // the state's own value
      {"title", true, "Cap"},  // the state lacks it: the data's
      {"level", false, "4"},  // the state is not asked for
  };
  for (const Case& c : cases) {
    // The title is text and would show as empty or wrong under a number type, so the type follows
    // the key.
    Viewer v = makeViewer(c.key, std::string(c.key) == "title" ? Type::String : Type::Int);
    v.viewer->useStateParamizer = c.useState;
    v.viewer->setParamizerFrom(data, &state);
    EXPECT_EQ(v.label->text(), "old") << "without updateOnInit the binding alone draws nothing";
    v.viewer->refresh();
    EXPECT_EQ(v.label->text(), c.shown) << c.key << " " << c.useState;
  }
  // The viewer holds the owner's objects: a changed state shows at the next refresh.
  Viewer v = makeViewer("level", Type::Int);
  v.viewer->useStateParamizer = true;
  v.viewer->setParamizerFrom(data, &state);
  // Compares node identity, not content: the viewer must point at the state's own node for the
  // later change to reach it.
  EXPECT_TRUE(v.viewer->getValidParamizerForKey()->json.sameNode(state.json));
  // Written through the test's own handle and not through the viewer; the data's level stays 4, so
  // a 9 in the label can come from the state alone.
  state.json.get("level").setValue(9);
  v.viewer->refresh();
  EXPECT_EQ(v.label->text(), "9");
  // Neither source has this key, so the lookup ends in null and hasKey() agrees with it.
  v.viewer->key = "missing";
  EXPECT_EQ(v.viewer->getValidParamizerForKey(), nullptr);
  EXPECT_FALSE(v.viewer->hasKey());
  // Rebinding an unowned item keeps the earlier fallback behind the new primary.
  v.viewer->key = "title";
  // The new primary has no "title", so the lookup goes on to the data bound earlier and returns
  // that very node.
  v.viewer->setParamizerFrom(json(R"({"level": 1})"), nullptr);
  EXPECT_TRUE(v.viewer->getValidParamizerForKey()->json.sameNode(data.json));
}

TEST_F(UiWorld, PrefsViewerRefreshesWhenEnabledAndNotWithoutData) {
  Viewer v = makeViewer("n", Type::Int);
  // Switched off first, so that the later setActive(true) is a real enable and can trigger the
  // drawing.
  v.object->setActive(false);
  v.viewer->refresh();
  EXPECT_EQ(v.label->text(), "old") << "no data bound: nothing";
  EXPECT_FALSE(v.viewer->hasParamizer());
  EXPECT_FALSE(v.viewer->hasKey());
  // Binding while inactive stores the data and leaves the label alone; the number 12 waits for the
  // enable.
  v.viewer->setParamizer(json(R"({"n": 12})"), nullptr);
  EXPECT_EQ(v.label->text(), "old");
  v.object->setActive(true);
  EXPECT_EQ(v.label->text(), "12") << "updateOnEnable";
}

// Targets are added to the same viewer one after another, each outranking the one before, and the
// values differ (3, then 2) so that a write to the wrong target would show.
TEST_F(UiWorld, PrefsValueViewerPicksTheFirstTargetAndSwitchesObjects) {
  // A counting label wins over the label; a row of objects wins over both.
  Viewer v = makeViewer("n", Type::Int);
  GameObject* counter = GameObject::create("Counter");
  auto* counting = counter->addComponent<CountingText>();
  counting->text = Ref<Text>(counter->addComponent<Text>());
  v.viewer->countingLabel = Ref<CountingText>(counting);
  v.viewer->setParamizer(json(R"({"n": 3})"), nullptr);
  v.viewer->refresh();
  // The counting label gets its value over game time, so the clock must run before the final 3 can
  // be checked.
  until(1);
  EXPECT_EQ(counting->value, 3);
  EXPECT_EQ(v.label->text(), "old");

  GameObject* row = GameObject::create("Row");
  // Four children for a value of 2: the first two must stay on and the last two go off, which
  // checks both directions of the switch.
  for (int i = 0; i < 4; ++i) GameObject::create("Star", row);
  auto* stars = row->addComponent<SceneObjectSetValueDisplay>();
  v.viewer->imageSetDisplay = Ref<SceneObjectSetValueDisplay>(stars);
  v.viewer->setParamizer(json(R"({"n": 2})"), nullptr);
  v.viewer->refresh();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(row->child(i)->activeSelf(), i < 2) << i;
  EXPECT_EQ(counting->value, 3) << "only the first target set";

  // Bool and has-key objects, with the key there, false, and missing.
  GameObject* on = GameObject::create("On");
  GameObject* has = GameObject::create("Has");
  Viewer b = makeViewer("flag", Type::Bool);
  b.viewer->activeWhenTrue = Ref<GameObject>(on);
  b.viewer->activeWhenHasKey = Ref<GameObject>(has);
  struct Case {
    const char* data;
    bool on, has;
  } cases[] = {{R"({"flag": true})", true, true}, {R"({"flag": false})", false, true}, {R"({"other": true})", false, false}};
  // One viewer is bound again for each row, so the objects must follow the new data and keep
  // nothing from the row before. A false flag still counts as having the key; only the row without
  // it turns the has-key object off.
  for (const Case& c : cases) {
    b.viewer->setParamizer(json(c.data), nullptr);
    b.viewer->refresh();
    EXPECT_EQ(on->activeSelf(), c.on) << c.data;
    EXPECT_EQ(has->activeSelf(), c.has) << c.data;
  }

  // The activator shows its object exactly when the key is there.
  GameObject* badge = GameObject::create("Badge");
  auto* activator = GameObject::create("Activator")->addComponent<PrefsValueActivator>();
  activator->key = "tag";
  activator->activateObject = Ref<GameObject>(badge);
  activator->setParamizer(json(R"({"tag": "New"})"), nullptr);
  activator->refresh();
  EXPECT_TRUE(badge->activeSelf());
  activator->setParamizer(json(R"({"title": "x"})"), nullptr);
  // Binding new data is followed by a refresh here as well; the badge was on from the step before,
  // so going off proves that a missing key is acted on.
  activator->refresh();
  EXPECT_FALSE(badge->activeSelf());
}

TEST_F(UiWorld, ObjectAttachedLabelFollowsItsObjectOnTheCanvas) {
  GameObject* c = GameObject::create("Canvas");
  auto* canvasRect = c->addComponent<RectTransform>();
  canvasRect->setSizeDelta({800, 600});
  auto* canvas = c->addComponent<Canvas>();
  // Gives the canvas a child before the label arrives; otherwise the check for child 0 would pass
  // wherever the label was inserted.
  GameObject::create("Other", c)->addComponent<RectTransform>();
  GameObject* camObject = GameObject::create("Camera");
  // Set back along z so that the pet, which starts at the origin, is in front of the camera.
  camObject->transform()->setPosition({0, 0, -10});
  auto* camera = camObject->addComponent<Camera>();
  GameObject* pet = GameObject::create("Pet");

  RectTransform* rect = makeRect("Label", nullptr, {0, 0});
  // A depth other than zero, so that a follow step that overwrote z would be noticed.
  rect->setAnchoredPosition3D({0, 0, 7});
  auto* label = rect->gameObject()->addComponent<ObjectAttachedLabel>();
  frames(1);
  // A null camera leaves the label as it was: no target is stored and the parent does not change.
  label->attachTo(canvas, nullptr, pet);
  EXPECT_EQ(label->attachedTo.get(), nullptr) << "no camera: nothing";
  EXPECT_EQ(rect->gameObject()->parent(), nullptr);

  label->attachTo(canvas, camera, pet);
  EXPECT_EQ(rect->gameObject()->parent(), c);
  EXPECT_EQ(c->child(0), rect->gameObject()) << "drawn behind the canvas's other children";
  pet->transform()->setPosition({0, 2.5f, 0});  // half way up the upper half of the view
  frames(1);
  // The height is read from the rectangle instead of assumed. The pet is half way up the upper
  // half, so the label belongs a quarter of the height above the centre: 150 for a height of 600.
  float h = canvasRect->rect().size().y;
  EXPECT_NEAR(rect->anchoredPosition3D().x, 0, 1e-3);
  EXPECT_NEAR(rect->anchoredPosition3D().y, h * 0.25f, 1e-3);
  EXPECT_EQ(rect->anchoredPosition3D().z, 7) << "keeps its depth";
  EXPECT_TRUE(rect->gameObject()->activeSelf());

  // Letting go both hides the label's object and clears its target.
  label->deattach();
  EXPECT_FALSE(rect->gameObject()->activeSelf());
  EXPECT_EQ(label->attachedTo.get(), nullptr);
}

}  // namespace
}  // namespace uitest
