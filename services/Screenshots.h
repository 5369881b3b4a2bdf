#pragma once
// A ring of screen captures: each capture waits for the end of the frame, reads the screen
// (RGB, 8 bits a channel) into the next slot and, with saveToDataFolder, writes it to the data
// folder as screenshots/screenshot_<slot>.png. The screen comes from the window or, headless,
// from the offscreen renderer, through the device's screen reader.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/input/KeyCode.h"
#include "engine/reflect/Class.h"

namespace engine {
class Texture;
}

class Screenshots : public engine::Behaviour {
  TW_CLASS(Screenshots, engine::Behaviour)
public:
  // Slots of the ring; at least 1.
  int screenshotAmount = 1;
  // The captures by slot; empty slots are null.
  std::vector<std::shared_ptr<engine::Texture>> screenshots;
  int nextScreenshotIndex = 0;
  // Write each capture to the data folder too.
  bool saveToDataFolder = true;
  // A key that captures; None for none.
  engine::KeyCode captureKey = engine::KeyCode::None;

  // Starts a capture of this frame's screen.
  void capture();
  // The capture in the slot, or null.
  std::shared_ptr<engine::Texture> get(int index) const;
  // The data folder name of a slot's file.
  static std::string fileName(int index);

  void awake() override;
  void update() override;

private:
  engine::Routine captureAtEndOfFrame();
};
