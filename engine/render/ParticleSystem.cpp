/*
 * Simulates a pool of short-lived particles and turns them into one textured quad list per submit.
 * Both update() and simulate() advance time through step(), which first moves and ages the live
 * particles, then emits new ones. Timed emission and both emit() calls end in spawn(), the one
 * place where particles are added and the limit applies. Positions stay in the simulation space
 * until bounds() and submit() convert them with toWorld(). The playing, paused and emitting flags
 * are separate, so a finished run can stop emitting while its last particles live on.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/BuiltAhead.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture.h"

namespace engine {

TW_REGISTER(ParticleSystem) {
  r.field("duration", &ParticleSystem::duration);
  r.field("loop", &ParticleSystem::loop);
  r.field("playOnAwake", &ParticleSystem::playOnAwake);
  r.field("startLifetime", &ParticleSystem::startLifetime);
  r.field("startSpeed", &ParticleSystem::startSpeed);
  r.field("startSize", &ParticleSystem::startSize);
  r.field("startColor", &ParticleSystem::startColor);
  r.field("endColor", &ParticleSystem::endColor);
  r.field("endSize", &ParticleSystem::endSize);
  r.field("gravityModifier", &ParticleSystem::gravityModifier);
  r.field("maxParticles", &ParticleSystem::maxParticles);
  r.field("emissionRate", &ParticleSystem::emissionRate);
  r.field("shape", &ParticleSystem::shape);
  r.field("shapeRadius", &ParticleSystem::shapeRadius);
  r.field("shapeAngle", &ParticleSystem::shapeAngle);
  r.field("simulationSpace", &ParticleSystem::simulationSpace);
  r.field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
  // The cast picks the overload that takes a count; the bare name would be ambiguous.
  r.method("emit", static_cast<void (ParticleSystem::*)(int)>(&ParticleSystem::emit));
}

namespace {
constexpr float gravity = 9.81f;

// A soft round dot: the look of particles without a texture of their own.
const std::shared_ptr<Texture>& defaultParticleTexture() {
  static const std::shared_ptr<Texture> tex = [] {
    const int n = 32;
    auto t = std::make_shared<Texture>(n, n);
    t->name = "Default-Particle";
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Maps pixel centres to -1..1 on both axes: x = 0 gives -0.96875 and x = 31 gives 0.96875,
        // so the dot is symmetric.
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float a = Mathf::smoothStep(1.0f, 0.0f, std::sqrt(dx * dx + dy * dy));
        t->setPixel(x, y, Color32(255, 255, 255, Color32::toByte(a)));
      }
    return t;
  }();
  return tex;
}
}  // namespace

ParticleSystem::ParticleSystem() : _random(0) {
  BuiltAhead::whenLoaded([this] { _random.seed(Random::global().nextUInt64()); });
}

int ParticleSystem::particleLimit() const {
  // With maxParticles 1000 and a quality limit of 300 this gives 300; a negative maxParticles
  // counts as 0. A lowered limit blocks new particles but removes no live ones.
  return std::max(0, std::min(maxParticles, QualitySettings::current().particleLimit));
}

// Callers pass false for withChildren to the systems listed here, so the call is not passed on
// again from each child.
std::vector<ParticleSystem*> ParticleSystem::childSystems() const {
  std::vector<ParticleSystem*> out;
  if (!gameObject()) return out;
  for (ParticleSystem* p : gameObject()->getComponentsInChildren<ParticleSystem>(false))
    if (p != this) out.push_back(p);
  return out;
}

void ParticleSystem::play(bool withChildren) {
  // Resuming keeps the run time and the emission debt; only a start from the stopped state resets
  // them.
  if (_paused) {
    _paused = false;
  } else if (!_playing) {
    _playing = true;
    _emitting = true;
    _time = 0;
    _emitDebt = 0;
  }
  if (withChildren)
    for (ParticleSystem* c : childSystems()) c->play(false);
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
  _playing = false;
  _emitting = false;
  _paused = false;
  _time = 0;
  _emitDebt = 0;
  if (clearParticles) _particles.clear();
  if (withChildren)
    for (ParticleSystem* c : childSystems()) c->stop(false, clearParticles);
}

void ParticleSystem::pause(bool withChildren) {
  if (_playing || !_particles.empty()) _paused = true;
  if (withChildren)
    for (ParticleSystem* c : childSystems()) c->pause(false);
}

void ParticleSystem::clear(bool withChildren) {
  _particles.clear();
  if (withChildren)
    for (ParticleSystem* c : childSystems()) c->clear(false);
}

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count; ++i) spawn(nullptr);
}

void ParticleSystem::emit(const EmitParams& params, int count) {
  for (int i = 0; i < count; ++i) spawn(&params);
}

void ParticleSystem::spawn(const EmitParams* params) {
  // Particles over the limit are dropped, not postponed: step() has already taken them off the
  // debt.
  if (int(_particles.size()) >= particleLimit()) return;
  Particle p;
  Vector3 dir;
  if (shape == ParticleShape::Cone) {
    p.position = Vector3(_random.range(-shapeRadius, shapeRadius), 0.0f, 0.0f);
    // The angle is measured from +y: 0 gives (0, 1), and 25 degrees gives about (-0.42, 0.91).
    float a = _random.range(-shapeAngle, shapeAngle) * Mathf::Deg2Rad;
    dir = Vector3(-std::sin(a), std::cos(a), 0.0f);
  } else {
    Vector2 q = _random.insideUnitCircle();
    p.position = Vector3(q * shapeRadius);
    // Particles fly outwards from the centre. A point almost at the centre has no usable
    // direction, so it goes up.
    dir = q.sqrMagnitude() > 1e-8f ? Vector3(q.normalized()) : Vector3(Vector2::up());
  }
  p.velocity = dir * startSpeed;
  if (simulationSpace == ParticleSimulationSpace::World) {
    p.position = transform()->transformPoint(p.position);
    p.velocity = transform()->transformDirection(p.velocity);
  }
  p.startSize = startSize;
  p.startLifetime = startLifetime;
  p.startColor = startColor;
  // Applied after the conversion to world space, so a given position or velocity is taken as
  // already being in the simulation space.
  if (params) {
    if (params->position) p.position = *params->position;
    if (params->velocity) p.velocity = *params->velocity;
    if (params->startSize) p.startSize = *params->startSize;
    if (params->startLifetime) p.startLifetime = *params->startLifetime;
    if (params->startColor) p.startColor = *params->startColor;
  }
  // Set after the overrides so that age() starts at 0 for a replaced lifetime too. A lifetime of 0
  // or less adds no particle.
  p.remainingLifetime = p.startLifetime;
  if (p.remainingLifetime > 0) _particles.push_back(p);
}

void ParticleSystem::step(float dt) {
  if (dt <= 0) return;
  // An idle emitter has nothing to move: its frame is not even read.
  if (!_particles.empty()) {
    // Gravity points down the world; local particles feel it in the object's frame.
    Vector3 fall(0.0f, -gravity * gravityModifier, 0.0f);
    if (simulationSpace == ParticleSimulationSpace::Local && gravityModifier != 0.0f)
      fall = transform()->inverseTransformDirection(fall);
    for (Particle& p : _particles) {
      p.remainingLifetime -= dt;
      p.velocity += fall * dt;
      p.position += p.velocity * dt;
    }
    // The dead go before emission, which frees their places under the limit for this step's new
    // particles.
    std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0; });
  }

  if (!isEmitting()) {
    // A run that has ended counts as playing until its last particle dies; this is where that
    // state ends.
    if (_playing && !_paused && !_emitting && _particles.empty()) _playing = false;
    return;
  }
  // A run that does not loop emits only for the time it has left: at 4.9 of 5 seconds, a step of
  // 0.25 emits for 0.1.
  float run = loop ? dt : std::max(0.0f, std::min(dt, duration - _time));
  // Carries the fraction of a particle between steps: at 10 per second and 60 steps per second
  // each step adds about 0.167, so one particle appears roughly every sixth step.
  _emitDebt += double(emissionRate) * run;
  int due = int(std::floor(_emitDebt));
  _emitDebt -= due;
  for (int i = 0; i < due; ++i) spawn(nullptr);
  _time += dt;
  if (_time >= duration) {
    if (loop && duration > 0) {
      // Keeps the overshoot, so loops do not drift: 5.02 with a duration of 5 continues at 0.02.
      _time = std::fmod(_time, duration);
    } else {
      _time = duration;
      _emitting = false;
      if (_particles.empty()) _playing = false;
    }
  }
}

void ParticleSystem::simulate(float seconds) {
  const float slice = 1.0f / 30.0f;
  // Short slices keep motion and emission close to what normal frames give; 0.05 seconds runs as
  // 1/30 and then about 1/60. The pause flag is lifted around each step because isEmitting() is
  // false while it is set.
  while (seconds > 0) {
    float dt = std::min(seconds, slice);
    bool paused = _paused;
    _paused = false;
    step(dt);
    _paused = paused;
    seconds -= dt;
  }
}

void ParticleSystem::awake() {
  if (playOnAwake) play(false);
}

void ParticleSystem::update() {
  if (_paused) return;
  step(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

Vector3 ParticleSystem::toWorld(Vector3 p) const {
  return simulationSpace == ParticleSimulationSpace::Local ? transform()->transformPoint(p) : p;
}

Bounds ParticleSystem::bounds() const {
  if (_particles.empty()) return Bounds(transform()->position(), Vector3::zero());
  Bounds b(toWorld(_particles[0].position), Vector3::zero());
  float size = 0;
  for (const Particle& p : _particles) {
    b.encapsulate(toWorld(p.position));
    // The size factor runs between 1 and endSize, so its maximum is at one end: startSize 2 with
    // endSize 3 counts as 6, with endSize 0.5 as 2.
    size = std::max(size, p.startSize * std::max(1.0f, endSize));
  }
  b.expand(Vector3(size, size, 0));
  return b;
}

void ParticleSystem::submit(RenderQueue& queue) {
  if (_particles.empty()) return;
  DrawCommand cmd = materialCommand();
  if (!cmd.texture) cmd.texture = defaultParticleTexture();
  Color tint = materialColor();
  cmd.vertices.reserve(_particles.size() * 4);
  cmd.indices.reserve(_particles.size() * 6);
  cmd.z.reserve(_particles.size() * 4);
  for (const Particle& p : _particles) {
    float age = p.age();
    float half = p.startSize * Mathf::lerp(1.0f, endSize, age) * 0.5f;
    Color c = p.startColor * Color::lerp(Color::white(), endColor, age) * tint;
    // Only the centre is transformed; the corners are offset along the world axes, so the object's
    // rotation and scale neither turn nor resize the quads.
    Vector3 w = toWorld(p.position);
    uint32_t b = uint32_t(cmd.vertices.size());
    cmd.vertices.push_back({{w.x - half, w.y - half}, c, {0, 0}});
    cmd.vertices.push_back({{w.x + half, w.y - half}, c, {1, 0}});
    cmd.vertices.push_back({{w.x + half, w.y + half}, c, {1, 1}});
    cmd.vertices.push_back({{w.x - half, w.y + half}, c, {0, 1}});
    cmd.z.insert(cmd.z.end(), {w.z, w.z, w.z, w.z});
    // Two triangles share the diagonal from b to b + 2; the second particle has b = 4 and uses 4,
    // 5, 6 and 4, 6, 7.
    cmd.indices.insert(cmd.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  queue.submitWorld(std::move(cmd), gameObject()->layer(), gameObject());
}

}  // namespace engine
