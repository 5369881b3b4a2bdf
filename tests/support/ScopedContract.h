#pragma once
// Installs a test's own implementation of a contract for the scope, and puts back the one that
// was installed before (the program's wiring, when the test program installed it).
#include "contracts/Installed.h"

template <class Contract>
class ScopedContract {
public:
  explicit ScopedContract(Contract* implementation) : _previous(contracts::Installed<Contract>::get()) {
    contracts::Installed<Contract>::install(implementation);
  }
  ~ScopedContract() { contracts::Installed<Contract>::install(_previous); }
  ScopedContract(const ScopedContract&) = delete;
  ScopedContract& operator=(const ScopedContract&) = delete;

private:
  Contract* _previous;
};
