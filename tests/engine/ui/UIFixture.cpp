/*
 * Builds and tears down the world a UI test runs in, and turns pointer gestures into queued input
 * followed by engine steps. Screen, SortingLayers and Input hold static state that outlives a
 * test, so they are reset before the engine is made. Queued input takes effect when a frame runs,
 * and UI pointer events also need the EventSystem that a test makes for itself.
 */
#include "UIFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"

namespace uitest {

using namespace engine;

void UITest::SetUp() {
  Screen::reset();
  SortingLayers::reset();
  Input::reset();
  engine_ = std::make_unique<Engine>();
  input_ = std::make_unique<InputModule>();
  engine_->addModule(input_.get());
  engine_->addModule(&ui_);
  scene = SceneManager::createScene("UITest");
}

void UITest::TearDown() {
  // The engine was given plain pointers to the modules, so it goes first, while they are still
  // alive.
  engine_.reset();
  input_.reset();
  Input::reset();
  Screen::reset();
}

void UITest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

Canvas* UITest::makeCanvas(const std::string& name, int sortingOrder) {
  GameObject* go = GameObject::create(name);
  go->addComponent<RectTransform>();
  Canvas* c = go->addComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  return c;
}

RectTransform* UITest::makeRect(const std::string& name, GameObject* parent, Vector2 size, Vector2 pos, Vector2 anchor) {
  GameObject* go = GameObject::create(name, parent);
  RectTransform* rt = go->addComponent<RectTransform>();
  rt->setAnchorMin(anchor);
  rt->setAnchorMax(anchor);
  // With both anchors at one point, the size delta is the full size.
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return rt;
}

Image* UITest::makeImage(const std::string& name, GameObject* parent, Vector2 size, Vector2 pos, Vector2 anchor) {
  return makeRect(name, parent, size, pos, anchor)->gameObject()->addComponent<Image>();
}

EventSystem* UITest::makeEventSystem() { return GameObject::create("EventSystem")->addComponent<EventSystem>(); }

void UITest::pressAt(Vector2 p) {
  Input::queuePointerMove(p);
  Input::queuePointer(0, true, p);
  frames(1);
}

void UITest::moveTo(Vector2 p) {
  Input::queuePointerMove(p);
  frames(1);
}

void UITest::releaseAt(Vector2 p) {
  Input::queuePointerMove(p);
  Input::queuePointer(0, false, p);
  frames(1);
}

void UITest::tap(Vector2 p) {
  pressAt(p);
  releaseAt(p);
}

}  // namespace uitest
