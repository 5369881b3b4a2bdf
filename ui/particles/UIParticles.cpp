/*
 * Runs a particle system inside a UI graphic: onEnable finds or makes the system and starts it,
 * update advances it, and onPopulateMesh turns its live particles into quads. The system's own
 * component has to stay off, since update leaves an enabled one alone.
 */
#include "ui/particles/UIParticles.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(UIParticles) {
  r.field("particles", &UIParticles::particles);
  r.field("particlesTemplate", &UIParticles::particlesTemplate);
  r.field("playOnEnable", &UIParticles::playOnEnable);
  r.field("sprite", &UIParticles::sprite);
  r.field("unitSize", &UIParticles::unitSize);
}

std::shared_ptr<Texture> UIParticles::mainTexture() const { return sprite ? sprite->texture() : nullptr; }

void UIParticles::onEnable() {
  Graphic::onEnable();
  if (!particles && !particlesTemplate.empty()) {
    GameObject* made = instantiateTemplate(particlesTemplate, gameObject());
    ParticleSystem* system = made ? made->getComponent<ParticleSystem>() : nullptr;
    if (!system) {
      Log::error(cat("UIParticles: ", name(), " found no particle system in the template ", particlesTemplate));
      // Forgetting the template keeps later enablings from instantiating it and logging the error
      // again.
      particlesTemplate.clear();
      return;
    }
    // Switched off so that update() does the stepping.
    system->setEnabled(false);
    particles = Ref<ParticleSystem>(system);
  }
  if (ParticleSystem* system = particles.get(); system && playOnEnable) {
    system->stop(true, true);
    system->play();
  }
}

void UIParticles::update() {
  ParticleSystem* system = particles.get();
  // A system the engine steps itself (its component on) would run twice as fast.
  if (!system || system->enabled()) return;
  // Unscaled time keeps the effect at its normal speed while game time is slowed or stopped.
  system->simulate(system->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void UIParticles::onPopulateMesh(VertexHelper& vh) {
  // Cleared before the check for a system, so no old quads remain once the system is gone.
  vh.clear();
  ParticleSystem* system = particles.get();
  if (!system) return;
  const float scale = std::isfinite(unitSize) ? unitSize : 100.0f;
  Vector2 uvMin(0, 0), uvMax(1, 1);
  if (sprite && sprite->texture()) {
    const Rect r = sprite->textureRect();
    const float w = float(sprite->texture()->width()), h = float(sprite->texture()->height());
    // Turns the sprite's pixel rectangle into texture fractions: 64 pixels from x 128 in a texture
    // 512 wide become 0.25 to 0.375.
    uvMin = Vector2(r.x / w, r.y / h);
    uvMax = Vector2((r.x + r.width) / w, (r.y + r.height) / h);
  }
  const Color tint = color();
  for (const Particle& p : system->particles()) {
    const float age = p.age();
    // endSize is a factor on the start size, not a size. A start size of 0.2 with endSize 0.5 at
    // age 0.5 and scale 100 gives 0.2 * 0.75 * 0.5 * 100 = 7.5, a quad 15 units wide.
    const float half = p.startSize * Mathf::lerp(1.0f, system->endSize, age) * 0.5f * scale;
    const Color c = p.startColor * Color::lerp(Color::white(), system->endColor, age) * tint;
    const float x = p.position.x * scale, y = p.position.y * scale;
    vh.addRect(x - half, y - half, x + half, y + half, c, uvMin, uvMax);
  }
}
