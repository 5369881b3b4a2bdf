#pragma once
// The size of the screen the game draws on, in pixels. The window sets it when it opens and
// when it is resized; without a window it stays at the headless default of 540 x 960 (a 9:16
// phone in portrait).
namespace engine {

class Screen {
public:
  static int width();
  static int height();
  // Dots per inch of the display (160 headless, a phone's baseline density).
  static float dpi();
  // Sizes below 1 pixel are raised to 1.
  static void setSize(int width, int height);
  static void setDpi(float dpi);
  // Back to 540 x 960 at 160 dpi (tests).
  static void reset();
};

}  // namespace engine
