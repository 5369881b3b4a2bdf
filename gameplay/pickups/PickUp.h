#pragma once
// A collectable trigger (a coin, a star): touched by a character, it disappears and reports to
// its set; while its set has a magnet target it is drawn toward it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Layers.h"
#include "engine/math/Vector3.h"

class PickUps;
class UIAnimation;

class PickUp : public engine::Behaviour {
  TW_CLASS(PickUp, engine::Behaviour)
public:
  // The pick-up's id; nothing here reads it.
  std::string id;
  // Deactivate the object when collected.
  bool disableOnEnter = true;
  // Deactivate and destroy the object when collected.
  bool destroyOnEnter = false;
  // Count the collection only during a run.
  bool reportOnlyInGame = true;
  // Layers of the objects that can collect it.
  uint32_t hitLayers = 0;
  // The owning set, assigned by the set.
  engine::Ref<PickUps> pickUps;
  // Displacement per physics step at zero distance from the magnet target.
  float magnetStrength = 0.1f;
  // The magnet acts within this distance.
  float maxMagnetDist = 3.0f;
  // Sound effect played at collection.
  std::string soundFxId;
  // Idle animation moving the object; the magnet then moves its starting position.
  engine::Ref<UIAnimation> animation;
  // Play the particle effect named collectParticlesId at collection.
  bool emitParticlesOnCollect = false;
  std::string collectParticlesId;
  // The magnet's displacement of the last physics step.
  engine::Vector3 magnetMoveAmount;

  const std::string& _id() const { return id; }

  // A pick-up whose set is named in its scene (a level's coins owned by the main scene's set)
  // joins the set's items, so every run start enables it again.
  void awake() override;
  void fixedUpdate() override;
  void onTriggerEnter2D(engine::Collider2D* other) override;

  void enable();
  void disable();
  void destroy();
  bool isEnabled() const;

private:
  friend class PickUps;
  bool _dynamic = false;  // created at run time: reports to its set without joining its items
};
