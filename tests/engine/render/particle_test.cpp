// Particle systems on the virtual clock (1/60 s frames): counts, lifetimes, states, caps.
#include "RenderFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"

namespace rendertest {
namespace {

using namespace engine;

// These tests build particle systems through make(), which fixes the random seed and turns rate
// emission off, so a count comes from explicit emit() calls or from a rate the test sets itself.
// Each test that depends on time then steps the clock with frames(n) and compares counts, states
// or single particles with values worked out from n / 60 seconds.
class RenderParticles : public RenderTest {
protected:
  ParticleSystem* make(const std::string& name, bool playOnAwake = false, GameObject* parent = nullptr) {
    GameObject* g = GameObject::create(name, parent);
    auto* ps = g->addComponent<ParticleSystem>();
    ps->setRandomSeed(7);
    ps->startLifetime = 1.0f;
    ps->emissionRate = 0;
    // Set after addComponent() has returned, yet PlayOnAwakeAndCaps expects isPlaying() before a
    // frame has run, so the flag must take effect without one.
    ps->playOnAwake = playOnAwake;
    return ps;
  }
};

TEST_F(RenderParticles, EmittedParticlesLiveTheirLifetime) {
  ParticleSystem* ps = make("Sparks");
  ps->emit(5);
  EmitParams longer;
  longer.startLifetime = 2.0f;
  longer.position = Vector3(1, 2, 0);
  ps->emit(longer, 3);
  EXPECT_EQ(ps->particleCount(), 8);
  // Particles are indexed in emission order: 0 to 4 come from emit(5), and 5 is the first of the
  // longer-lived batch.
  EXPECT_EQ(ps->particles()[5].position, Vector3(1, 2, 0));
  frames(30);  // 0.5 s
  EXPECT_EQ(ps->particleCount(), 8);
  EXPECT_NEAR(ps->particles()[0].age(), 0.5f, 0.02f);
  frames(36);  // 1.1 s: the first five are gone
  EXPECT_EQ(ps->particleCount(), 3);
  frames(60);  // 2.1 s
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderParticles, EmissionFollowsRateAndDurationOnScaledTime) {
  ParticleSystem* ps = make("Rain");
  ps->emissionRate = 30;
  // Far longer than the one second of emission, so until the last step the count equals the number
  // emitted.
  ps->startLifetime = 10;
  ps->duration = 1.0f;
  ps->loop = false;
  ps->play();
  EXPECT_TRUE(ps->isPlaying());
  frames(30);  // half a second at 30 per second
  EXPECT_NEAR(ps->particleCount(), 15, 1);
  Time::setTimeScale(0);
  frames(30);  // game time stands still
  EXPECT_NEAR(ps->particleCount(), 15, 1);
  Time::setTimeScale(1);
  frames(60);  // the run ends at 1 s: 30 in all
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // until its particles have died
  // Ten more seconds bring game time to about 11.5 s; the last particle, born near 1 s, dies near
  // 11 s.
  frames(600);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(RenderParticles, StopPauseAndClear) {
  ParticleSystem* ps = make("Smoke");
  ps->emissionRate = 60;
  // The test runs 40 frames, about 0.67 s, so no particle dies of age and a changed count means
  // emission or clearing.
  ps->startLifetime = 5;
  ps->play();
  frames(10);
  int n = ps->particleCount();
  EXPECT_NEAR(n, 10, 1);
  ps->pause();
  Vector3 before = ps->particles()[0].position;
  frames(10);
  EXPECT_EQ(ps->particleCount(), n);
  EXPECT_EQ(ps->particles()[0].position, before);  // frozen
  ps->play();  // resumes
  frames(10);
  EXPECT_GT(ps->particleCount(), n);
  ps->stop();
  n = ps->particleCount();
  frames(10);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(ps->particleCount(), n);                 // no new ones
  EXPECT_NE(ps->particles()[0].position, before);     // the old ones still move
  // With the second argument true the live particles go too; the plain stop() above left them.
  ps->stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->emit(2);  // emitting works while stopped
  EXPECT_EQ(ps->particleCount(), 2);
  ps->clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderParticles, ChildrenFollowTheParent) {
  ParticleSystem* parent = make("Burst");
  ParticleSystem* child = make("Glow", false, parent->gameObject());
  parent->play();
  EXPECT_TRUE(child->isPlaying());
  child->emit(3);
  parent->clear();
  EXPECT_EQ(child->particleCount(), 0);
  parent->stop();
  EXPECT_TRUE(child->isStopped());
  // With false the call stays on the parent, while the plain play() and stop() above reached the
  // child.
  parent->play(false);
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(RenderParticles, PlayOnAwakeAndCaps) {
  ParticleSystem* awake = make("Auto", true);
  EXPECT_TRUE(awake->isPlaying());
  ParticleSystem* ps = make("Many");
  ps->maxParticles = 40;
  ps->emit(100);
  EXPECT_EQ(ps->particleCount(), 40);
  // The low quality level caps every system at 100.
  ps->clear();
  // Well above the quality limit, so the limit of the level decides the next count.
  ps->maxParticles = 1000;
  QualitySettings::setQualityLevel(0);
  EXPECT_EQ(ps->particleLimit(), QualitySettings::current().particleLimit);
  ps->emit(500);
  EXPECT_EQ(ps->particleCount(), QualitySettings::levels()[0].particleLimit);
  QualitySettings::setQualityLevel(QualitySettings::levelCount() - 1);
  // Adds to the 100 still alive: 100 + 500 = 600, under maxParticles.
  ps->emit(500);
  EXPECT_EQ(ps->particleCount(), 600);
}

TEST_F(RenderParticles, GravityAndWorldSpace) {
  ParticleSystem* ps = make("Drops");
  ps->gravityModifier = 1;
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->gameObject()->transform()->setPosition({5, 0, 0});
  EmitParams still;
  // Zero start velocity leaves gravity as the only contribution: after 0.5 s, -9.81 * 0.5 =
  // -4.905.
  still.velocity = Vector3(0, 0, 0);
  ps->emit(1);
  ps->emit(still, 1);
  EXPECT_NEAR(ps->particles()[0].position.x, 5, 1.0f + 1e-4f);  // from the cone's base around the object
  frames(30);
  EXPECT_NEAR(ps->particles()[1].velocity.y, -9.81f * 0.5f, 0.05f);
  // Gravity does not change x, so a particle that followed its object from 5 to -5 would show here
  // as a shift of 10.
  float x = ps->particles()[1].position.x;
  ps->gameObject()->transform()->setPosition({-5, 0, 0});
  frames(1);
  EXPECT_FLOAT_EQ(ps->particles()[1].position.x, x);  // world particles stay where they are
}

}  // namespace
}  // namespace rendertest
