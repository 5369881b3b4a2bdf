#pragma once
// A world for UI tests: an engine on a virtual clock with input, a scene, a 540 x 960
// screen, and helpers that build canvases and rectangles in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"

namespace uitest {

class UITest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void frames(int n);

  // An overlay canvas at the top of the scene.
  engine::Canvas* makeCanvas(const std::string& name, int sortingOrder = 0);
  // A child with a rectangle: anchors both at `anchor`, centred pivot, the size, at `pos`.
  engine::RectTransform* makeRect(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                                  engine::Vector2 pos = {}, engine::Vector2 anchor = {0.5f, 0.5f});
  // The same with an Image on it.
  engine::Image* makeImage(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                           engine::Vector2 pos = {}, engine::Vector2 anchor = {0.5f, 0.5f});
  engine::EventSystem* makeEventSystem();

  // Pointer gestures through the input queue, one frame per event.
  void pressAt(engine::Vector2 p);
  void moveTo(engine::Vector2 p);
  void releaseAt(engine::Vector2 p);
  void tap(engine::Vector2 p);

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::InputModule> input_;
  engine::UIModule ui_;
  engine::Scene* scene = nullptr;
};

}  // namespace uitest
