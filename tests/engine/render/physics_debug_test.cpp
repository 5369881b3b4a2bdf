/*
 * Reads the same two pixels, on a collider's edge and at its centre, to show that the debug
 * outline appears while the drawer is enabled and goes when it is disabled.
 */
#include "RenderFixture.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/render/PhysicsDebugDraw.h"
#include "engine/render/Screen.h"

using namespace engine;
using rendertest::RenderTest;

TEST_F(RenderTest, PhysicsDebugDrawOutlinesCollidersOnlyWhileEnabled) {
  Physics2DModule physics;
  engine_->addModule(&physics);
  makeCamera("Camera", 5.0f, Color::black());
  GameObject* box = GameObject::create("Box");
  box->addComponent<BoxCollider2D>()->setSize(Vector2(4, 4));
  // The box's right edge at x = 2 world units, in the middle of the screen's height.
  int edgeX = int(Screen::width() / 2 + 2.0f * Screen::height() / 10.0f);
  // Camera size 5 shows 10 world units over the screen's height; at 64 x 96 pixels, edgeX is 32 +
  // 19.2, cut to 51.
  int midY = Screen::height() / 2;

  frames(2);
  EXPECT_TRUE(rendertest::sameColor(pixel(edgeX, midY), Color32(0, 0, 0, 255)));
  {
    PhysicsDebugDraw debug(0, 0.1f);
    frames(1);
    Color32 c = pixel(edgeX, midY);
    EXPECT_GT(int(c.r) + c.g + c.b, 60) << "no outline at the box's edge";
    EXPECT_TRUE(rendertest::sameColor(pixel(Screen::width() / 2, midY), Color32(0, 0, 0, 255)));  // inside: not filled
    debug.setEnabled(false);
    frames(1);
    EXPECT_TRUE(rendertest::sameColor(pixel(edgeX, midY), Color32(0, 0, 0, 255)));
  }
  // The engine was given the address of a local, so the module must be removed before it goes out
  // of scope.
  engine_->removeModule(&physics);
}
