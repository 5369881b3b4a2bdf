#pragma once
// Wobbles an icon: it turns by a fixed step every frame for a while, rests for a while, and so
// on, each stretch a fresh draw of rotateTime.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/core/VariedValue.h"

class GachaIconAnimation : public engine::Behaviour {
  TW_CLASS(GachaIconAnimation, engine::Behaviour)
public:
  engine::Ref<engine::Transform> rotateRoot;
  // Euler degrees per frame (not scaled by time).
  engine::Vector3 rotateSpeed;
  // Seconds of each turning and each rest.
  VariedValue rotateTime;
  bool paused = false;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  void pause();
  void unpause();

private:
  void flipAfter(const char* method);
};
