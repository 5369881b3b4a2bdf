#pragma once
// Changes of the world's 2D gravity: a wind that tilts it, and a scale for as long as a level
// (or the component) is there. Each restores the value it saved itself.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

class GeneralWind {
public:
  static void setTo(engine::Vector2 wind);
  static void remove();
  static engine::Vector2 _currentWind() { return currentWind; }

  static inline engine::Vector2 gravityBeforeWind;
  static inline engine::Vector2 currentWind;
  static inline bool firstSet = true;
};

class GravityModifier2D : public engine::Behaviour {
  TW_CLASS(GravityModifier2D, engine::Behaviour)
public:
  float multiply = 1;
  bool modifyOnLevelLoad = false;  // from creation until destroyed with its level
  bool modifyOnEnable = false;     // while enabled
  engine::Vector2 originalGravity;

  void awake() override;
  void onDestroy() override;
  void onEnable() override;
  void onDisable() override;
  void modify();
  void remove();

private:
  bool _modified = false;
};
