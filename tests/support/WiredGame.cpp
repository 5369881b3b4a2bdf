// Every game test program runs with the program's own wiring of the contracts, as the game
// does; a test that wants a stand-in for one installs it for its scope (ScopedContract).
#include <gtest/gtest.h>

#include "game/Wiring.h"

namespace {
class WiredGame : public ::testing::Environment {
public:
  void SetUp() override { game::wire(); }
  void TearDown() override { game::unwire(); }
};

[[maybe_unused]] ::testing::Environment* const wired = ::testing::AddGlobalTestEnvironment(new WiredGame);
}  // namespace
