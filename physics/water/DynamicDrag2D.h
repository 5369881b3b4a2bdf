#pragma once
// Water for bodies: lift while in a water zone (smoothed near the surface when a water system
// gives it), a splash on each entry, and drag sets for water and air; the directional form
// steers a body along its axis like a fish or a boat.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

class DynamicDragBase2D : public engine::Behaviour {
  TW_CLASS(DynamicDragBase2D, engine::Behaviour)
public:
  engine::Ref<engine::Collider2D> waterTrigger;  // the water zone; none: always inside it
  bool useWaterSystemForAccuratePosition = false;
  engine::Vector2 waterLiftPower;
  float waterLiftSmootherSize = 0;
  bool useWaterEffects = true;
  bool noEffectForFirstWaterContact = false;
  bool recursive = false;  // every body below gets a component of the same kind
  // Run time.
  bool inWaterTrigger = false;
  bool inWater = false;
  bool wasInWater = false;
  float waterLiftSmoothing = 1;
  engine::Ref<engine::Rigidbody2D> rigidbody2D;
  engine::Ref<engine::Collider2D> collider2D;
  int waterContactAmount = 0;

  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter2D(engine::Collider2D* other) override;
  void onTriggerExit2D(engine::Collider2D* other) override;

  virtual DynamicDragBase2D* instantiateObject(engine::GameObject* object);
  virtual void copyObjectValues(const DynamicDragBase2D& from, DynamicDragBase2D& to) const;
  virtual void createSplashEffects();

protected:
  // Whether the recursive spreading gives this body below a component of its own.
  virtual bool takesSpread(const engine::Rigidbody2D& body) const;
  // The lift and entry step of each physics step.
  void waterStep();
  void spreadToChildren();

private:
  bool _inWaterAfterLastStep = false;
};

class DynamicDrag2D : public DynamicDragBase2D {
  TW_CLASS(DynamicDrag2D, DynamicDragBase2D)
public:
  class Drag {
    TW_CLASS(Drag, void)
  public:
    virtual ~Drag() = default;
    Drag() = default;
    Drag(const Drag&) = default;
    Drag& operator=(const Drag&) = default;
    float linearDrag = 0;
    float angularDrag = 0.05f;
  };
  Drag waterDrag;
  Drag airDrag;

  void fixedUpdate() override;
  DynamicDragBase2D* instantiateObject(engine::GameObject* object) override;
  void copyObjectValues(const DynamicDragBase2D& from, DynamicDragBase2D& to) const override;
};

class DynamicDirectionalDrag2D : public DynamicDragBase2D {
  TW_CLASS(DynamicDirectionalDrag2D, DynamicDragBase2D)
public:
  class DirectionalDrag {
    TW_CLASS(DirectionalDrag, void)
  public:
    virtual ~DirectionalDrag() = default;
    DirectionalDrag() = default;
    DirectionalDrag(const DirectionalDrag&) = default;
    DirectionalDrag& operator=(const DirectionalDrag&) = default;
    float bestDrag = 0;
    float backwardsDrag = 0;
    float worstDrag = 0;
    float angularDrag = 0.05f;
    float directionChangePower = 0;
  };
  engine::Vector2 optimalDir = engine::Vector2(0, 1);  // body space
  DirectionalDrag waterDrag;
  DirectionalDrag airDrag;
  // Run time.
  float originalDrag = 0;
  float currentEntryLevel = 0;
  float currentSpeed = 0;

  void start() override;
  void fixedUpdate() override;
  void update() override;
  DynamicDragBase2D* instantiateObject(engine::GameObject* object) override;
  void copyObjectValues(const DynamicDragBase2D& from, DynamicDragBase2D& to) const override;
  void createSplashEffects() override;

protected:
  bool takesSpread(const engine::Rigidbody2D& body) const override;
};

// A body's own lift power for the recursive spreading of its parent's water component.
class DynamicDrag2DValueOverride : public engine::Behaviour {
  TW_CLASS(DynamicDrag2DValueOverride, engine::Behaviour)
public:
  bool overrideWaterLiftPower = false;
  engine::Vector2 waterLiftPower;
};

// Lift that depends on which way the body faces (a boat upright or capsized).
class AngularToggleWaterLift2D : public engine::Behaviour {
  TW_CLASS(AngularToggleWaterLift2D, engine::Behaviour)
public:
  engine::Vector2 dotDirection = engine::Vector2(0, 1);
  float dotLimit = 0.1f;
  engine::Ref<DynamicDragBase2D> target;  // the one on the same object when unset
  engine::Vector2 waterLiftWhenOverLimit;
  engine::Vector2 waterLiftWhenUnderLimit;

  void awake() override;
  void fixedUpdate() override;
};
