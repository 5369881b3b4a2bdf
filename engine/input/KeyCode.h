#pragma once
// Keys the game reads, and their names in scripts and settings.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class KeyCode : int { None, Space, Escape /* also the phone's back key */, Return, Backspace, Tab,
  Left, Right, Up, Down, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, F1, F2, F3, F4, F5, F6,
  F7, F8, F9, F10, F11, F12 };

// Number of KeyCode values.
inline constexpr int keyCodeCount = static_cast<int>(KeyCode::F12) + 1;

// "Space", "Escape", "A", "Alpha1", "F5", ...
const char* keyName(KeyCode k);
// The key with that name (case-insensitive), or nullopt.
std::optional<KeyCode> keyFromName(std::string_view name);

}  // namespace engine
