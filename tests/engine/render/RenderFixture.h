#pragma once
// A small world for rendering tests: an engine on a virtual clock, a scene, a content folder
// of its own, and a render module drawing offscreen into a small screen at the lowest
// quality (no supersampling, so pixels are exact).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace rendertest {

class RenderTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs n frames (each renders).
  void frames(int n);
  // An orthographic camera at z = 10 looking at the x-y plane, `size` half height.
  engine::Camera* makeCamera(const std::string& name, float size = 5.0f, engine::Color background = engine::Color::black());
  // A sprite object showing a plain texture of one colour, `pixels` square at 100 per unit.
  engine::GameObject* makeSprite(const std::string& name, engine::Color32 color, engine::Vector3 position, int pixels = 100);
  // A texture of one colour.
  static std::shared_ptr<engine::Texture> solid(int w, int h, engine::Color32 color);
  // Writes a content file.
  void writeContent(const std::string& rel, const std::vector<uint8_t>& bytes);
  void writeContent(const std::string& rel, const std::string& text);
  // The last frame shown.
  engine::Color32 pixel(int x, int y);
  const engine::Texture& screen();

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::RenderModule> render;
  engine::OffscreenBackend* offscreen = nullptr;
  engine::Scene* scene = nullptr;
  std::filesystem::path content;
};

// Two images compared pixel by pixel: how many pixels differ by more than `tolerance` in
// some channel, and the mean absolute difference over all channels.
struct ImageDiff {
  bool sameSize = false;
  int differing = 0;
  double meanDifference = 0;
  static ImageDiff of(const engine::Texture& a, const engine::Texture& b, int tolerance);
  // Close enough to count as the same picture.
  bool matches(int totalPixels) const { return sameSize && differing <= totalPixels / 500 && meanDifference < 1.0; }
};

::testing::AssertionResult sameColor(engine::Color32 actual, engine::Color32 expected, int tolerance = 2);

}  // namespace rendertest
