/*
 * Holds the screen's size and density in one static state that starts at the defaults.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
struct State {
  int width = 540;
  int height = 960;
  float dpi = 160.0f;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
float Screen::dpi() { return state().dpi; }

void Screen::setSize(int width, int height) {
  state().width = std::max(1, width);
  state().height = std::max(1, height);
}

void Screen::setDpi(float dpi) {
  // Zero, negative and NaN values are ignored and the old density stays.
  if (dpi > 0) state().dpi = dpi;
}

void Screen::reset() { state() = State{}; }

}  // namespace engine
