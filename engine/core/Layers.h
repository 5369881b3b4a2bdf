#pragma once
// The 32 object layers: names set by the game's content, and bit masks over them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
  // Names layer `index` (0..31); an empty name leaves it unnamed.
  static void setName(int index, std::string name);
  // The layer's name, or "" when unnamed or out of range.
  static const std::string& name(int index);
  // The layer with that name, or -1.
  static int nameToLayer(std::string_view name);
  // The mask of the named layers; unknown names are left out.
  static uint32_t mask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t everything = 0xffffffffu;
  static bool inMask(int layer, uint32_t mask) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }
  // Forgets every name but the built-in "Default" (0).
  static void reset();
};

}  // namespace engine
