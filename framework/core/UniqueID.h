#pragma once
// Ids for timers and items: random GUID texts (32 lower-case hexadecimal digits, 8-4-4-4-12).
#include <string>

class UniqueID {
public:
  static std::string consumeNext();
};
