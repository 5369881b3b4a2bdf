#pragma once
// A simple particle emitter that draws its particles as quads in the x-y plane. It emits at
// `emissionRate` per second while playing, for `duration` seconds (again and again when
// looping), from a circle or a cone pointing up its local +y; particles fall with
// gravityModifier * 9.81 and change from their start colour and size towards the end ones.
// Time is the game's scaled time unless useUnscaledTime. Play, stop, pause and clear reach
// the systems on child objects too unless asked not to.
//
// States: playing (emitting, simulating) from play() until stop() or until a run that does not
// loop has ended and its particles have died; stopped systems still move their remaining
// particles; paused ones freeze. emit() adds particles in any state.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleShape { Circle, Cone };
enum class ParticleSimulationSpace { Local, World };

// Values of emitted particles that replace the system's start values.
struct EmitParams {
  std::optional<Vector3> position;   // in the simulation space
  std::optional<Vector3> velocity;   // units per second
  std::optional<float> startSize;
  std::optional<float> startLifetime;
  std::optional<Color> startColor;
};

struct Particle {
  Vector3 position;          // in the simulation space
  Vector3 velocity;          // units per second
  float startSize = 1.0f;
  float startLifetime = 1.0f;
  float remainingLifetime = 1.0f;  // seconds left
  Color startColor;
  // Fraction of its life gone, 0..1.
  float age() const { return startLifetime > 0 ? 1.0f - remainingLifetime / startLifetime : 1.0f; }
};

class ParticleSystem : public Renderer {
  TW_CLASS(ParticleSystem, Renderer)
public:
  ParticleSystem();

  float duration = 5.0f;          // seconds of one run
  bool loop = true;               // runs again after each run
  bool playOnAwake = true;        // plays when the object wakes
  float startLifetime = 5.0f;     // seconds a particle lives
  float startSpeed = 5.0f;        // units per second at emission
  float startSize = 1.0f;         // world units across
  Color startColor = Color::white();  // colour at emission
  Color endColor = Color::white();    // colour multiplier reached at death
  float endSize = 1.0f;           // size multiplier reached at death
  float gravityModifier = 0.0f;   // times 9.81 units per second squared, downwards
  int maxParticles = 1000;        // live particles at most (the quality level may cap it lower)
  float emissionRate = 10.0f;     // particles per second while playing
  ParticleShape shape = ParticleShape::Cone;  // where particles start
  float shapeRadius = 1.0f;       // circle radius, or cone base half-width
  float shapeAngle = 25.0f;       // cone half-angle, degrees
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;  // Local: particles move with the object
  bool useUnscaledTime = false;   // real frame time instead of game time

  void play(bool withChildren = true);
  // Stops emitting; with clearParticles the live particles go as well.
  void stop(bool withChildren = true, bool clearParticles = false);
  void pause(bool withChildren = true);
  // Removes every live particle.
  void clear(bool withChildren = true);
  // Emits now with the start values.
  void emit(int count);
  void emit(const EmitParams& params, int count = 1);
  // Advances the simulation by `seconds` at once (emitting while playing).
  void simulate(float seconds);

  bool isPlaying() const { return _playing && !_paused; }
  bool isPaused() const { return _paused; }
  bool isStopped() const { return !_playing && !_paused; }
  bool isEmitting() const { return _playing && !_paused && _emitting; }
  int particleCount() const { return int(_particles.size()); }
  const std::vector<Particle>& particles() const { return _particles; }
  // Seconds into the current run.
  float time() const { return _time; }
  // maxParticles capped by the quality level.
  int particleLimit() const;
  void setRandomSeed(uint64_t seed) { _random.seed(seed); }

  void awake() override;
  void update() override;
  Bounds bounds() const override;
  void submit(RenderQueue& queue) override;

private:
  std::vector<ParticleSystem*> childSystems() const;
  void step(float dt);
  void spawn(const EmitParams* params);
  Vector3 toWorld(Vector3 p) const;

  std::vector<Particle> _particles;
  Random _random;
  float _time = 0.0f;
  double _emitDebt = 0.0;
  bool _playing = false;
  bool _paused = false;
  bool _emitting = false;

};

}  // namespace engine
