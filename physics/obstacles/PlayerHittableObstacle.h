#pragma once
// An obstacle that the pet can touch. Each contact is classified by the side of the pet that
// was hit and passed to hitByPlayer; the pet's handlers decide what the hit does.
#include "engine/math/Vector3.h"
#include "physics/obstacles/Obstacle.h"

class CharacterMain;
class ActionObject;

class PlayerHittableObstacle : public Obstacle {
  TW_CLASS(PlayerHittableObstacle, Obstacle)
public:
  // The side of the pet that touched the obstacle; UNKNOWN for a trigger contact.
  enum PlayerHitDirection : int { TOP = 0, BOTTOM = 1, SIDE = 2, UNKNOWN = 3 };

  // What the rule needs to know of the pet at the moment of a contact.
  struct HitProbe {
    float centerY = 0.0f;                // y of the pet's centre marker
    float upLimitY = 0.0f;               // y of the pet's head marker
    bool insideSideHitLimit = false;     // the contact point lies within the side-hit half width
    bool goingDown = false;              // the pet moved down (or not at all) in the last step
  };

  void reset() override {}
  virtual void hitByPlayer(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint) = 0;
  // An action object touched the obstacle; most obstacles do not react.
  virtual void hitByActionObject(ActionObject* /*actionObject*/, engine::Vector3 /*hitPoint*/) {}
  // Whether a low contact counts as BOTTOM only while the pet falls (enemies answer false).
  virtual bool bottomHitDownOnly() { return true; }

  // The hit-direction rule for a contact at height pointY.
  static PlayerHitDirection classifyHit(float pointY, const HitProbe& probe, bool bottomHitDownOnly);
  // The probe of a pet for a contact point.
  static HitProbe probe(CharacterMain& pet, engine::Vector3 point);

  void onCollisionEnter2D(const engine::Collision2D& collision) override;
  void onTriggerEnter2D(engine::Collider2D* other) override;
};
