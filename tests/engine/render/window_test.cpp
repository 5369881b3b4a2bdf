// The SDL window; only where a display exists.
#include <cstdlib>

#include "RenderFixture.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WindowModule.h"

namespace rendertest {
namespace {

using namespace engine;

using RenderWindow = RenderTest;

// The fixture's render module is swapped for one that draws through the window's backend, then a
// red sprite is expected mid-screen and the camera's blue in the corner.
TEST_F(RenderWindow, DrawsTheSameFrameInAWindow) {
  const char* display = std::getenv("DISPLAY");
  // A DISPLAY that is set but empty counts as no display.
  if (!display || !*display) GTEST_SKIP() << "no display";
  WindowModule window(*engine_);
  ASSERT_TRUE(window.open("test", 64, 96));
  RenderModule windowRender(window.backend());
  engine_->removeModule(render.get());
  engine_->addModule(&window);
  engine_->addModule(&windowRender);
  makeCamera("Cam", 5.0f, Color::blue());
  makeSprite("Red", Color32(255, 0, 0), {0, 0, 0}, 200);
  frames(3);
  auto shown = window.backend()->readScreen();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width(), Screen::width());
  EXPECT_TRUE(sameColor(shown->getPixel(Screen::width() / 2, Screen::height() / 2), Color32(255, 0, 0)));
  EXPECT_TRUE(sameColor(shown->getPixel(1, 1), Color32(0, 0, 255)));
  // Both modules are locals the engine was given by pointer, so they come out before they are
  // destroyed, the renderer ahead of its window.
  engine_->removeModule(&windowRender);
  engine_->removeModule(&window);
}

}  // namespace
}  // namespace rendertest
