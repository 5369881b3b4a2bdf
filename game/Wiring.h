#pragma once
// The one place that wires the game: every subsystem's implementation of its contract is
// installed here at start-up, in layer order, and removed at the end in reverse.
namespace game {

// Installs the implementation of every contract. Calling it again changes nothing.
void wire();
// Uninstalls them.
void unwire();

// The wiring held for a program's life: hold() wires, and the holder's end unwires. A program
// declares it before its other members, so that the contracts go after everything that may
// still call them.
class WiringHold {
public:
  WiringHold() = default;
  ~WiringHold() {
    if (_held) unwire();
  }
  WiringHold(const WiringHold&) = delete;
  WiringHold& operator=(const WiringHold&) = delete;

  void hold() {
    wire();
    _held = true;
  }

private:
  bool _held = false;
};

}  // namespace game
