// Particles drawn over the interface: the graphic steps a system the engine leaves alone, one
// quad a particle at the system's local position in canvas units, and starts it afresh each
// time it is shown.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/VertexHelper.h"
#include "ui/particles/UIParticles.h"
#include "ui/support/UiWorld.h"

using namespace engine;

namespace {

class UIParticlesTest : public uitest::UiWorld {
protected:
  // A view with a system under it; the system's own component on or off.
  void make(bool systemEnabled) {
    RectTransform* rect = makeRect("Sparkles", nullptr);
    rect->gameObject()->setActive(false);
    view = rect->gameObject()->addComponent<UIParticles>();
    GameObject* s = GameObject::create("System", rect->gameObject());
    system = s->addComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->loop = false;
    system->emissionRate = 0;
    system->startLifetime = 10;
    system->setEnabled(systemEnabled);
    view->particles = Ref<ParticleSystem>(system);
    view->unitSize = 100;
  }
  UIParticles* view = nullptr;
  ParticleSystem* system = nullptr;
};

TEST_F(UIParticlesTest, EachParticleIsAQuadInCanvasUnits) {
  make(false);
  view->gameObject()->setActive(true);
  EXPECT_TRUE(system->isPlaying()) << "shown, the system starts";
  EmitParams at;
  at.position = Vector3(1, 2, 0);
  at.velocity = Vector3(0, 0, 0);
  at.startSize = 0.5f;
  system->emit(at, 1);
  VertexHelper vh;
  view->onPopulateMesh(vh);
  ASSERT_EQ(vh.currentVertCount(), 4);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = vh.vertex(i).position;
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  EXPECT_FLOAT_EQ(minX, 75);
  EXPECT_FLOAT_EQ(maxX, 125);
  EXPECT_FLOAT_EQ(minY, 175);
  EXPECT_FLOAT_EQ(maxY, 225);
}

// The view steps a system that is off once a frame, and one that is on not at all (the engine
// does); shown again, it starts over without the particles left from before.
TEST_F(UIParticlesTest, TheViewStepsOnlyASystemThatIsOff) {
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "on" : "off");
    make(enabled);
    view->gameObject()->setActive(true);
    frames(30);
    EXPECT_NEAR(system->time(), 0.5, 0.02) << "stepped once a frame";
    system->emit(3);
    view->gameObject()->setActive(false);
    view->gameObject()->setActive(true);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_NEAR(system->time(), 0, 1e-6);
    Object::destroyImmediate(view->gameObject());
  }
}

}  // namespace
