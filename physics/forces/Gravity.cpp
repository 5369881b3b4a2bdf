/*
 * Changes the world's 2D gravity and later puts back the value saved before. Both classes write
 * the same Physics2D gravity, so overlapping changes must be undone in reverse order. In
 * GravityModifier2D, awake/onDestroy and onEnable/onDisable share one _modified flag.
 */
#include "physics/forces/Gravity.h"

#include "engine/physics/Physics2D.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(GravityModifier2D) {
  r.field("multiply", &GravityModifier2D::multiply);
  r.field("modifyOnLevelLoad", &GravityModifier2D::modifyOnLevelLoad);
  r.field("modifyOnEnable", &GravityModifier2D::modifyOnEnable);
  r.method("modify", &GravityModifier2D::modify);
  r.method("remove", &GravityModifier2D::remove);
}

// A later wind replaces the current one instead of adding to it: over gravity (0, -10), winds (2,
// 0) and then (3, 0) give (3, -10).
void GeneralWind::setTo(Vector2 wind) {
  if (firstSet) {
    gravityBeforeWind = Physics2D::gravity();
    firstSet = false;
  } else {
    remove();
  }
  currentWind = wind;
  Physics2D::setGravity(gravityBeforeWind + wind);
}

void GeneralWind::remove() {
  if (firstSet) return;
  Physics2D::setGravity(gravityBeforeWind);
  currentWind = Vector2();
}

void GravityModifier2D::awake() {
  if (modifyOnLevelLoad) modify();
}

void GravityModifier2D::onDestroy() {
  if (modifyOnLevelLoad) remove();
}

void GravityModifier2D::onEnable() {
  if (modifyOnEnable) modify();
}

void GravityModifier2D::onDisable() {
  if (modifyOnEnable) remove();
}

void GravityModifier2D::modify() {
  // A second modify before a remove would save the scaled gravity as the original.
  if (_modified) return;
  originalGravity = Physics2D::gravity();
  _modified = true;
  // At multiply 1 nothing is set here, yet remove() still writes the saved value back.
  if (multiply != 1) Physics2D::setGravity(originalGravity * multiply);
}

void GravityModifier2D::remove() {
  if (!_modified) return;
  _modified = false;
  Physics2D::setGravity(originalGravity);
}
