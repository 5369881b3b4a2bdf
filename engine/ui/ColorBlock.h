#pragma once
// The tints a control's target graphic takes in each state.
#include "engine/math/Color.h"
#include "engine/reflect/Class.h"

namespace engine {

struct ColorBlock {
  TW_CLASS(ColorBlock, void)
public:
  Color normalColor = Color::white();                 // idle
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};  // pointer over it
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};      // held down
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};     // selected (focused)
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};     // not interactable
  float colorMultiplier = 1.0f;                       // scales the tint
  float fadeDuration = 0.1f;                          // seconds of each cross-fade

  ColorBlock() = default;
  virtual ~ColorBlock() = default;
  ColorBlock(const ColorBlock&) = default;
  ColorBlock& operator=(const ColorBlock&) = default;
};

}  // namespace engine
