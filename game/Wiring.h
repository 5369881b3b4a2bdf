#pragma once
// The one place that wires the game: every subsystem's implementation of its contract is
// installed here at start-up, in layer order, and removed at the end.
namespace game {

// Installs the implementation of every contract. Calling it again changes nothing.
void wire();
// Uninstalls them (the program's end; a test that wants none).
void unwire();

}  // namespace game
