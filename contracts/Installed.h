#pragma once
// Where the subsystems meet. Each subsystem offers its services to the others as an abstract
// class in this folder; the program installs one implementation of each at start-up, in one
// place (game/Wiring.cpp), and a caller reaches it through contracts::get<Contract>(). A lower
// folder thus calls a higher one without knowing it, and a test installs a fake of its own.
//
// A contract not installed answers null: callers treat that as "the subsystem is not in this
// program" and keep their own safe default, as they do for a manager missing from the scene.
namespace contracts {

template <class Contract>
class Installed {
public:
  // The installed implementation, or null.
  static Contract* get() { return slot(); }
  // Installs an implementation (replacing the one before); null uninstalls.
  static void install(Contract* implementation) { slot() = implementation; }
  // Uninstalls it when it is still the installed one.
  static void uninstall(const Contract* implementation) {
    if (slot() == implementation) slot() = nullptr;
  }

private:
  static Contract*& slot() {
    static Contract* installed = nullptr;
    return installed;
  }
};

template <class Contract>
Contract* get() {
  return Installed<Contract>::get();
}

}  // namespace contracts
