/*
 * Owns the 2D and 3D worlds and a file-wide pointer to the module in use, which the constructor
 * sets and the destructor clears. Each step runs both worlds before any contact callback goes out.
 */
#include "engine/physics/Physics2DModule.h"

#include "engine/core/Log.h"
#include "engine/physics/detail/World2D.h"
#include "engine/physics/detail/World3D.h"

namespace engine {

namespace {
Physics2DModule* currentModule = nullptr;
}

Physics2DModule::Physics2DModule() {
  if (currentModule) Log::error("Physics2DModule: a second module replaces the first");
  _world2D = std::make_unique<detail::World2D>();
  _world3D = std::make_unique<detail::World3D>();
  currentModule = this;
  // Adoption follows the pointer assignment, so components that look up the current module while
  // joining find this one.
  _world2D->adoptExisting();
  _world3D->adoptExisting();
}

Physics2DModule::~Physics2DModule() {
  if (Engine::exists()) Engine::current().removeModule(this);
  // Components detach while the module is still current, then go inert.
  _world3D.reset();
  _world2D.reset();
  // The test keeps an older module's destruction from clearing a newer one.
  if (currentModule == this) currentModule = nullptr;
}

Physics2DModule* Physics2DModule::current() { return currentModule; }

void Physics2DModule::physicsStep(float dt) {
  // A step of no length changes nothing and is not counted.
  if (dt <= 0) return;
  _world2D->step(dt);
  _world3D->step(dt);
  ++_steps;
  _world2D->afterStep();
  _world2D->contacts().deliver();
}

}  // namespace engine
