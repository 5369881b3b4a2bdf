#pragma once
// Told when the physics settler considers the simulation settled.
class IPhysicsSettlerListener {
public:
  virtual ~IPhysicsSettlerListener() = default;
  virtual void PhysicsSimulationEnded() = 0;
};
