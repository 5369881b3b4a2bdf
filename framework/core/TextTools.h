#pragma once
// Readable lists of item texts: "a", "a and b", "a ,b and c".
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JSON.h"

class TextTools {
public:
  // The text under fieldName of each data object (empty when it holds none), joined as a list.
  static std::string getStrings(const std::vector<engine::JSONNode>& itemData, std::string_view fieldName);
  // The same over the field "title".
  static std::string getTitleStrings(const std::vector<engine::JSONNode>& itemData);
  // Joins ready texts the same way.
  static std::string join(const std::vector<std::string>& texts);
};
