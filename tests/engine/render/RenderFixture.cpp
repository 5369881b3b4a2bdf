/*
 * Builds a fresh engine, scene and render module for each test and provides the means to fill, run
 * and inspect them. Helpers add cameras and sprites, frames() steps the engine so that the module
 * draws, and pixel() or ImageDiff then reads the offscreen framebuffer. Screen, quality and
 * sorting layers are static state that outlives a test, so they are reset on both sides of it.
 */
#include "RenderFixture.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneBuilder.h"

namespace rendertest {

using namespace engine;

void RenderTest::SetUp() {
  engine_ = std::make_unique<Engine>();
  Screen::reset();
  Screen::setSize(64, 96);
  QualitySettings::setQualityLevel(0);
  SortingLayers::reset();
  render = std::make_unique<RenderModule>();
  offscreen = dynamic_cast<OffscreenBackend*>(&render->backend());
  // The engine gets a raw pointer while the fixture keeps ownership, so TearDown has to remove the
  // module before freeing it.
  engine_->addModule(render.get());
  scene = SceneManager::createScene("RenderTest");
  static std::atomic<int> n{0};
  // The process id separates test programs running at once, and the counter separates tests within
  // one process.
  content = std::filesystem::temp_directory_path() /
            ("tw-render-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  std::filesystem::create_directories(content);
  SceneBuilder::setContentRoot(content.string());
}

void RenderTest::TearDown() {
  engine_->removeModule(render.get());
  engine_.reset();
  render.reset();
  QualitySettings::reset();
  SortingLayers::reset();
  Screen::reset();
  std::filesystem::remove_all(content);
}

void RenderTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

Camera* RenderTest::makeCamera(const std::string& name, float size, Color background) {
  GameObject* g = GameObject::create(name);
  g->transform()->setPosition({0, 0, 10});
  Camera* c = g->addComponent<Camera>();
  c->orthographicSize = size;
  c->backgroundColor = background;
  return c;
}

std::shared_ptr<Texture> RenderTest::solid(int w, int h, Color32 color) {
  auto t = std::make_shared<Texture>(w, h);
  t->fill(color);
  return t;
}

GameObject* RenderTest::makeSprite(const std::string& name, Color32 color, Vector3 position, int pixels) {
  GameObject* g = GameObject::create(name);
  g->transform()->setPosition(position);
  auto* r = g->addComponent<SpriteRenderer>();
  r->sprite = Sprite::ofTexture(solid(pixels, pixels, color));
  return g;
}

void RenderTest::writeContent(const std::string& rel, const std::vector<uint8_t>& bytes) {
  auto p = content / rel;
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the cache is cleared.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  SceneBuilder::clearCache();
}

void RenderTest::writeContent(const std::string& rel, const std::string& text) {
  // Going through the byte overload keeps line endings exactly as given.
  writeContent(rel, std::vector<uint8_t>(text.begin(), text.end()));
}

const Texture& RenderTest::screen() { return *offscreen->framebuffer(); }

// Row 0 is the bottom of the picture.
Color32 RenderTest::pixel(int x, int y) { return screen().getPixel(x, y); }

ImageDiff ImageDiff::of(const Texture& a, const Texture& b, int tolerance) {
  ImageDiff d;
  d.sameSize = a.width() == b.width() && a.height() == b.height();
  // The counts are still zero here, so callers must look at sameSize before trusting them.
  if (!d.sameSize) return d;
  const auto& pa = a.pixels();
  const auto& pb = b.pixels();
  double sum = 0;
  // Four bytes make one pixel. With tolerance 8, channel differences of 10, 0, 9 and 3 count as
  // one differing pixel but add 22 to the sum, since small differences also enter the mean.
  for (size_t i = 0; i < pa.size(); i += 4) {
    bool off = false;
    for (size_t k = 0; k < 4; ++k) {
      int diff = std::abs(int(pa[i + k]) - int(pb[i + k]));
      sum += diff;
      off = off || diff > tolerance;
    }
    d.differing += off;
  }
  d.meanDifference = sum / double(pa.size());
  return d;
}

::testing::AssertionResult sameColor(Color32 a, Color32 e, int tol) {
  if (std::abs(a.r - e.r) <= tol && std::abs(a.g - e.g) <= tol && std::abs(a.b - e.b) <= tol && std::abs(a.a - e.a) <= tol)
    return ::testing::AssertionSuccess();
  // The casts make the channels print as numbers instead of characters.
  return ::testing::AssertionFailure() << "got (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ", " << int(a.a)
                                       << "), expected (" << int(e.r) << ", " << int(e.g) << ", " << int(e.b) << ", "
                                       << int(e.a) << ")";
}

}  // namespace rendertest
