#pragma once
// Random (version 4) GUIDs in the usual lowercase 8-4-4-4-12 text form.
#include <string>
#include <string_view>

namespace engine {

class Guid {
public:
  // A new random GUID, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" with y one of 8, 9, a, b.
  static std::string newGuid();
  // Whether the text has the 8-4-4-4-12 hex form (either letter case, any version).
  static bool isValid(std::string_view text);
};

}  // namespace engine
