#include "physics/rope/PhysicsSettler.h"

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

void PhysicsSettler::DoActivate(bool fast) {
  if (_active) return;
  _active = true;
  _fast = fast;
  for (Rigidbody2D* rb : findObjectsOfType<Rigidbody2D>()) rb->wakeUp();
  // The activity time is measured from activation, so it reads 0 here.
  Log::info("Activate physics at 0");
}
