#pragma once
// A world for animation and tween tests: an engine on a virtual clock (1/60 s frames) running
// a TweenModule, a scene made in code, a content folder of its own, and a test behaviour
// with registered fields and event receivers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"

namespace animtest {

// Fields and properties for curves and tweens to drive, and methods for clip events.
class Probe : public engine::Behaviour {
  TW_CLASS(Probe, engine::Behaviour)
public:
  float value = 0;
  int count = 0;
  bool flag = false;
  engine::Vector2 offset;
  engine::Color tint = engine::Color::white();
  std::string text;

  engine::Color getColor() const { return _color; }
  void setColor(engine::Color c) {
    _color = c;
    ++colorWrites;
  }
  float getAlpha() const { return _alpha; }
  void setAlpha(float a) { _alpha = a; }
  engine::Vector2 getAnchored() const { return _anchored; }
  void setAnchored(engine::Vector2 v) { _anchored = v; }

  // Event receivers: each call is written down as "name" or "name:arg".
  void hit() { calls.push_back("hit"); }
  void hitWith(int n) { calls.push_back("hitWith:" + std::to_string(n)); }
  void say(std::string s) { calls.push_back("say:" + s); }
  void jumpTo(std::string state);

  std::vector<std::string> calls;
  int colorWrites = 0;

private:
  engine::Color _color = engine::Color::white();
  float _alpha = 1;
  engine::Vector2 _anchored;
};

// Only a `color` property, like a graphic.
class Tinted : public engine::Behaviour {
  TW_CLASS(Tinted, engine::Behaviour)
public:
  engine::Color getColor() const { return _color; }
  void setColor(engine::Color c) { _color = c; }

private:
  engine::Color _color = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
};

class AnimTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void frames(int n);
  void writeContent(const std::string& rel, const std::string& text);

  engine::TweenModule tweens;
  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene = nullptr;
  std::filesystem::path content;
};

}  // namespace animtest
