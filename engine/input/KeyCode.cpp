/*
 * Maps key codes to their script names and back through one table indexed by code value, so its
 * entries must stay in the order of the enum.
 */
#include "engine/input/KeyCode.h"

#include <cctype>

namespace engine {

namespace {
// Indexed by KeyCode value.
const char* const names[keyCodeCount] = {
    "None", "Space", "Escape", "Return", "Backspace", "Tab", "Left", "Right", "Up", "Down",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

// The casts matter: std::tolower is undefined for negative values, which a plain char can hold.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

const char* keyName(KeyCode k) {
  // A value outside the table, cast from some integer, reads as "None" instead of indexing past
  // the end.
  int i = static_cast<int>(k);
  return i >= 0 && i < keyCodeCount ? names[i] : "None";
}

// Tries the names in code order. "None" matches too, so a caller that needs a real key must reject
// KeyCode::None itself.
std::optional<KeyCode> keyFromName(std::string_view name) {
  for (int i = 0; i < keyCodeCount; ++i)
    if (sameIgnoringCase(name, names[i])) return static_cast<KeyCode>(i);
  return std::nullopt;
}

}  // namespace engine
