#pragma once
// An engine on a virtual clock (1/60 s per frame) with tweens and one scene, for the interface
// tests that need time to pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

class UiWorld : public ::testing::Test {
protected:
  void SetUp() override {
    engine_ = std::make_unique<engine::Engine>();
    engine_->addModule(&tweens);
    scene = engine::SceneManager::createScene("UiTest");
  }
  void TearDown() override { engine_.reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }
  // Runs frames until game time reaches `t` seconds.
  void until(double t) {
    while (engine::Time::time() < t - 1e-9) engine_->step();
  }
  // An object with a rectangle at an anchored position.
  engine::RectTransform* makeRect(const std::string& name, engine::GameObject* parent, engine::Vector2 at = {}) {
    engine::GameObject* o = engine::GameObject::create(name, parent);
    auto* r = o->addComponent<engine::RectTransform>();
    r->setAnchoredPosition(at);
    return r;
  }

  engine::TweenModule tweens;
  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene = nullptr;
};

}  // namespace uitest
