#pragma once
// What the pet and its controls need from the run around them, in one place: whether a run
// is going on, the auto-continue and next-run shield requests of a black hole, the HUD
// notices, the message box and the level's game camera. Each answer has a safe default when
// the manager behind it is not in the scene.
#include <string_view>

namespace engine {
class Camera;
}

class CharacterRunLinks {
public:
  // A run is going on (the game manager's inGame); false without a game manager.
  static bool inGame();
  // Asks the game manager to start a new run at once when this one ends.
  static void requestAutoContinue();
  static void slowDown(float timeSpeed, float seconds);
  // Asks the runner to shield the pet at the next run start.
  static void shieldOnNextGameplayStart();
  // Shows a HUD display by object name.
  static void showHudDisplay(std::string_view name);
  // A modal message box is open.
  static bool messageBoxOpen();
  // The level's game camera, else the main camera; null when there is none.
  static engine::Camera* gameCamera();
};
