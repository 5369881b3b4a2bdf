#pragma once
// Wakes every 2D body of the scene once (nothing in the game calls it yet).
class PhysicsSettler {
public:
  // The message sent to listeners when the simulation settled.
  static constexpr const char* PhysicsSimulationEndedMessage = "PhysicsSimulationEndedMessage";
  // Seconds the simulation is given to settle.
  static constexpr float settleTime = 10.0f;

  // Only the first call does anything.
  static void DoActivate(bool fast);
  static bool Active() { return _active; }
  static bool Fast() { return _fast; }

private:
  static inline bool _active = false;
  static inline bool _fast = false;
};
