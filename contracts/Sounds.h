#pragma once
// The sound effects of the scene, by name.
#include <string>

namespace contracts {

class Sounds {
public:
  virtual ~Sounds() = default;
  // Plays once the sound effect registered under the id; an empty or unknown id plays nothing.
  virtual void playSound(const std::string& id) = 0;
};

}  // namespace contracts
