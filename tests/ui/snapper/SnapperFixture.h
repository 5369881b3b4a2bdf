#pragma once
// A horizontal snapping list on an overlay canvas, driven by the pointer through the event
// system: a 300 x 200 view ("Wardrobe/List") centred on a 540 x 960 screen, its content a
// row of five 100-wide tiles ("Tile0".."Tile4", each with a "Face" child) with tile 2 at the
// view's centre. One frame is 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIModule.h"
#include "framework/core/UiRectExtension.h"
#include "ui/ScrollSnapTarget.h"
#include "ui/ScrollSnapper.h"

namespace snappertest {

// The screen point at the view's centre.
inline const engine::Vector2 kCenter{270, 480};

class SnapperTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Screen::reset();
    engine::Input::reset();
    engine::Prefs::deleteAll();
    engine_ = std::make_unique<engine::Engine>();
    input_ = std::make_unique<engine::InputModule>();
    ui_ = std::make_unique<engine::UIModule>();
    engine_->addModule(input_.get());
    engine_->addModule(ui_.get());
    scene = engine::SceneManager::createScene("SnapperTest");
  }
  void TearDown() override {
    engine_.reset();
    input_.reset();
    ui_.reset();
    engine::Time::setTimeScale(1);
    engine::Input::reset();
    engine::Screen::reset();
    engine::Prefs::deleteAll();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }

  // Builds the list inactive, lets `configure` set the snapper, then shows it.
  template <class F>
  void build(F&& configure, int tiles = 5) {
    engine::GameObject::create("EventSystem")->addComponent<engine::EventSystem>();
    engine::GameObject* canvas = engine::GameObject::create("Canvas");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* screen = engine::GameObject::create("Wardrobe", canvas);
    screen->addComponent<engine::RectTransform>()->setSizeDelta({540, 960});
    list = engine::GameObject::create("List", screen);
    list->setActive(false);
    list->addComponent<engine::RectTransform>()->setSizeDelta({300, 200});
    list->addComponent<engine::Image>();  // takes the touches
    content = rect("Content", list, {100.0f * float(tiles), 200}, {});
    for (int i = 0; i < tiles; ++i) {
      engine::RectTransform* tile = rect("Tile" + std::to_string(i), content->gameObject(), {100, 200},
                                         {100.0f * float(i) - 50.0f * float(tiles - 1), 0});
      tile->gameObject()->addComponent<ScrollSnapTarget>();
      rect("Face", tile->gameObject(), {80, 80}, {});
    }
    scroll = list->addComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    snapper = list->addComponent<ScrollSnapper>();
    snapper->snapSpeed = 10;
    snapper->centeredTo.addPermanentListener([this](engine::GameObject* o) { centered.push_back(o->name()); });
    configure(*snapper);
    list->setActive(true);
  }
  void build() {
    build([](ScrollSnapper&) {});
  }

  engine::RectTransform* rect(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                              engine::Vector2 at) {
    engine::GameObject* o = engine::GameObject::create(name, parent);
    auto* r = o->addComponent<engine::RectTransform>();
    r->setSizeDelta(size);
    r->setAnchoredPosition(at);
    return r;
  }
  engine::GameObject* tile(int i) const { return content->gameObject()->findChild("Tile" + std::to_string(i)); }
  // The tile's centre left of the view's centre (negative) or right of it, in pixels.
  float offsetOf(int i) const {
    return UiRectExtension::getWorldCenter(tile(i)->getComponent<engine::RectTransform>()).x - kCenter.x;
  }
  int stored() const { return engine::Prefs::getInt("Wardrobe_selection", -99); }
  // Frames until the easing ends (at most two seconds).
  void settle() {
    for (int i = 0; i < 120 && (snapper->movingToPosition || snapper->scrollToClosestTargetOnNextFrame >= 0); ++i)
      frames(1);
  }

  // A horizontal drag by `dx` pixels from the view's centre, in `steps` pointer moves of one
  // frame each; the pointer is released on the last one.
  void drag(float dx, int steps) {
    engine::Vector2 p = kCenter;
    engine::Input::queuePointerMove(p);
    engine::Input::queuePointer(0, true, p);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      engine::Input::queuePointerMove(p + engine::Vector2{dx * float(i) / float(steps), 0});
      frames(1);
    }
    engine::Vector2 end = p + engine::Vector2{dx, 0};
    engine::Input::queuePointerMove(end);
    engine::Input::queuePointer(0, false, end);
    frames(1);
  }

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::InputModule> input_;
  std::unique_ptr<engine::UIModule> ui_;
  engine::Scene* scene = nullptr;
  engine::GameObject* list = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  ScrollSnapper* snapper = nullptr;
  std::vector<std::string> centered;  // names of the centred tiles, in order
};

}  // namespace snappertest
