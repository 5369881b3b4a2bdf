#pragma once
// The named sorting layers in draw order (first drawn first). A layer's value is its place
// relative to "Default", which is always present and has value 0; layers listed before it
// have negative values. Commands sort by value, then by order in layer.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
public:
  // Replaces the list; "Default" is put first when missing. Duplicates are dropped.
  static void setNames(std::vector<std::string> names);
  static const std::vector<std::string>& names();
  // The layer's value; "Default"'s (0) with a warning, once per name, for unknown names.
  static int value(std::string_view name);
  // Whether a layer has this name.
  static bool exists(std::string_view name);
  // The name with that value, or "" when none.
  static std::string nameOf(int value);
  // Back to just "Default".
  static void reset();
};

}  // namespace engine
