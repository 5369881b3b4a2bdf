/*
 * Turns a body's speed, mass and manner of entry into particles and sound where it meets the
 * water. createSplash rates the hit, picks one splash system by that rating and adds foam and a
 * sound; createBubbles and createDriple emit counts that grow with speed. Between 0 and 1, a
 * higher entry means a cleaner hit and a weaker effect. The splash, bubble and drip systems are
 * shared between bodies, so a call moves the one it uses to its own body.
 */
#include "physics/water/WaterEffects.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundFXManager.h"
#include "audio/SoundFXMulti.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"
#include "ui/SettingsManager.h"

using namespace engine;

TW_REGISTER(WaterEffects) {
  r.field("splashEffects", &WaterEffects::splashEffects);
  r.field("bubbleEffect", &WaterEffects::bubbleEffect);
  r.field("dripleEffect", &WaterEffects::dripleEffect);
  r.field("foamEffect", &WaterEffects::foamEffect);
  r.field("splashEffectStartingColor", &WaterEffects::splashEffectStartingColor);
  r.field("minimumEffectMagnitude", &WaterEffects::minimumEffectMagnitude);
  r.field("massMultiplier", &WaterEffects::massMultiplier);
  r.field("speedMultiplier", &WaterEffects::speedMultiplier);
  r.field("foamAmount", &WaterEffects::foamAmount);
  r.field("bubbleAmount", &WaterEffects::bubbleAmount);
  r.field("positionBias", &WaterEffects::positionBias);
  r.field("positionZBias", &WaterEffects::positionZBias);
  r.field("splashMultiplier", &WaterEffects::splashMultiplier);
  r.field("bubbleMultiplier", &WaterEffects::bubbleMultiplier);
  r.field("dripleMultiplier", &WaterEffects::dripleMultiplier);
  r.field("warmUpOnAwake", &WaterEffects::warmUpOnAwake);
  r.field("warmUpPosition", &WaterEffects::warmUpPosition);
  r.field("splashSoundFXId", &WaterEffects::splashSoundFXId);
}

TW_REGISTER(WaterSystem) {}

namespace {
// Foam and bubbles are texture-sheet effects, off with low detail.
bool sheetsOff() { return SettingsManager::DISABLE_TEXTURE_SHEETS; }

void emitAt(ParticleSystem* system, Vector3 at, int count) {
  EmitParams p;
  p.position = at;
  system->emit(p, count);
}
}  // namespace

// One particle from each splash system and from the bubble system makes their first use happen
// here instead of during play.
void WaterEffects::awake() {
  Transform* at = warmUpPosition.get();
  if (!warmUpOnAwake || !at) return;
  for (const Ref<ParticleSystem>& s : splashEffects)
    if (ParticleSystem* p = s.get()) emitAt(p, at->position(), 1);
  if (ParticleSystem* b = bubbleEffect.get()) emitAt(b, at->position(), 1);
}

void WaterEffects::start() {
  // The colour goes to the nested systems as well as to the listed ones.
  for (const Ref<ParticleSystem>& s : splashEffects)
    if (ParticleSystem* p = s.get())
      for (ParticleSystem* each : p->gameObject()->getComponentsInChildren<ParticleSystem>(true))
        each->startColor = splashEffectStartingColor;
}

float WaterEffects::splashStrength(Rigidbody2D* body, float entry) const {
  float v = body->velocity().magnitude();
  // Entry scales the result from 1 at 0 down to 0.7 at 1. The cap of 0.999 keeps the strength
  // short of the full range that splashIndex divides.
  float s = ((1 - entry) * 0.3f + 0.7f) * v * speedMultiplier * body->mass() * massMultiplier * splashMultiplier;
  return std::clamp(s, 0.0f, 0.999f);
}

int WaterEffects::splashIndex(float strength) const {
  if (splashEffects.empty()) return -1;
  // Splits the range into equal shares, one per effect: with 4 effects, 0.6 gives int(2.4) = 2 and
  // 0.999 gives 3.
  return std::clamp(int(strength * float(splashEffects.size())), 0, int(splashEffects.size()) - 1);
}

void WaterEffects::createSplash(Rigidbody2D* body, float entry) {
  if (!body || body->velocity().magnitude() < minimumEffectMagnitude) return;
  const float s = splashStrength(body, entry);
  Vector3 p = body->transform()->position();
  Vector3 at(p.x, p.y + positionBias, p.z + positionZBias);
  int index = splashIndex(s);
  // Without splash effects the index is -1; foam and sound can still follow.
  if (index >= 0)
    if (ParticleSystem* splash = splashEffects[size_t(index)].get()) {
      splash->transform()->setPosition(at);
      splash->play(true);
    }
  if (ParticleSystem* foam = foamEffect.get(); foam && !sheetsOff()) emitAt(foam, at, foamAmount);
  if (splashSoundFXId.empty() || !SoundFXManager::hasInstance()) return;
  // A flat, strong hit flops; a clean or light one splashes.
  std::string id = entry > 0.5f || s < 0.3f ? splashSoundFXId : splashSoundFXId + "Flop";
  // Maps the strength to the upper three quarters of the clip range: 0 gives 0.25 and 0.6 gives
  // 0.7.
  if (SoundFXMulti* fx = SoundFXManager::i()->getSoundFXMulti(id)) fx->setClipNormalizedIndex(s * 0.75f + 0.25f)->play();
}

int WaterEffects::bubbleCount(Rigidbody2D* body, float entry) const {
  // An entry of 1 gives half the bubbles of an entry of 0: with bubbleMultiplier 1, speed 4 and
  // bubbleAmount 3, 6 against 12. Fractions are dropped, so a slow body may give none.
  return int(bubbleMultiplier * ((1 - entry) * 0.5f + 0.5f) * body->velocity().magnitude() * float(bubbleAmount));
}

void WaterEffects::createBubbles(Rigidbody2D* body, float entry) {
  ParticleSystem* bubbles = bubbleEffect.get();
  if (!body || !bubbles || sheetsOff()) return;
  bubbles->transform()->setPosition(body->transform()->position());
  int n = bubbleCount(body, entry);
  if (n > 0) bubbles->emit(n);
}

void WaterEffects::createDriple(Rigidbody2D* body, float entry, Vector2, Collider2D* collider) {
  ParticleSystem* drips = dripleEffect.get();
  if (!body || !drips) return;
  Vector2 v = body->velocity();
  float speed = v.magnitude();
  if (speed < minimumEffectMagnitude) return;
  Vector3 p = body->transform()->position();
  drips->transform()->setPosition(p);
  float spread = 0;
  if (collider) {
    Vector3 size = collider->bounds().size();
    spread = (1 - entry) * std::max(size.x, size.y) * 0.5f;
  }
  // An entry of 1 leaves no drops, and one near 0 gives the most.
  int n = int((1 - entry) * speed * dripleMultiplier);
  float x = p.x + positionBias;
  for (int i = 0; i < n; ++i) {
    EmitParams e;
    e.position = Vector3(x, p.y, 0);
    // The vertical part is turned round and weakened: a body falling at 8 throws drops up at 1 to
    // 4, for random values between 0 and 1.
    e.velocity = Vector3(v.x * Random::global().value() * 0.75f + (Random::global().value() - 0.5f), -0.5f * v.y * (Random::global().value() * 0.75f + 0.25f), 0);
    e.startSize = drips->startSize;
    e.startLifetime = drips->startLifetime;
    e.startColor = drips->startColor;
    drips->emit(e, 1);
    // Each drop starts a random step from the one before, so the drops wander from the body
    // instead of filling a fixed width.
    x += spread * (2 * Random::global().value() - 1);
  }
}
