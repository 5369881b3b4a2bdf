#pragma once
// A character of a run: its outcome (PLAYING, then SUCCESS or FAILED, left once), the delay
// after which it lets the run end, and named events relayed through the character manager.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Arg.h"
#include "engine/reflect/Class.h"

class CharacterBase : public engine::Behaviour {
  TW_CLASS(CharacterBase, engine::Behaviour)
public:
  enum class State { PLAYING = 0, SUCCESS = 1, FAILED = 2 };

  // Seconds from SUCCESS to ready-to-exit.
  float succesExitTime = 1.0f;
  // Seconds from FAILED to ready-to-exit.
  float failedExitTime = 1.0f;
  // The run may end as far as this character is concerned.
  bool readyToExit = false;
  // The outcome so far.
  State currentState = State::PLAYING;

  State _currentState() const { return currentState; }

  // Outcome transitions; only PLAYING changes.
  virtual void setAsFailed();
  virtual void setAsSuccess();
  // The character's centre in world space (the transform's position here).
  virtual engine::Vector3 getCenter();
  virtual void blockControls() = 0;
  virtual void releaseControls() = 0;

  // Marks the character ready after `time` seconds of game time.
  void setReadyToExitAfter(float time);
  void setReadyToExit();
  bool isReadyToExit() const { return readyToExit; }

  // Relays the event to the manager's listeners: each listener method `name` gets this
  // character, or `parameter` in the second form.
  void sendEvent(std::string_view name);
  void sendEvent(std::string_view name, const engine::Arg& parameter);
};
