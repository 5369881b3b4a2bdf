// A pet steered out of the screen's side in the running program and let go of there: wherever
// past the edge the finger lets go, the run ends as out of the screen, "Off the edge!", instead of
// the pet bouncing on just out of view with no end to the run.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Text.h"
#include "engine/render/Camera.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterRunLinks.h"
#include "support/ProgramSession.h"

using namespace engine;

namespace {

const char* const kOffTheEdge = "UI/SafeArea/Gameplay/Hud/OutOfScreenInfo";

class OffTheEdgeSession : public ProgramSession {
protected:
  // A run of level 1 going on, its pet at rest on the start platform (at 414 pixels).
  CharacterMain* startRun() {
    Options options = sessionOptions();
    options.frames = 100000;
    options.level = "level_1";
    options.seed = 3;
    startProgram(options);
    for (int i = 0; i < 600 && !(GameManagerBase::i() && GameManagerBase::i()->inGame); ++i) frames(1);
    frames(60);
    return CustomGameplayRunner::i() ? CustomGameplayRunner::i()->player.get() : nullptr;
  }
  static float screenX(CharacterMain* pet) {
    return CharacterRunLinks::gameCamera()->worldToScreenPoint(pet->transform()->position()).x;
  }
};

// A finger dragged the way a player drags (over a dozen frames) by each length past the right
// and the left edge, let go of a given number of frames after the pet is first out of view:
// the pet is out of view by anything from a pixel to the out-of-screen line when it is let go of.
TEST_F(OffTheEdgeSession, LetGoOfPastTheEdgeTheRunEndsAsOffTheEdge) {
  struct Case {
    float drag;  // pixels, from a press at `from`
    float from;
    int late;    // frames between the pet leaving the view and the finger letting go
  };
  const Case cases[] = {
      {130, 270, 0}, {130, 270, 1}, {150, 270, 0}, {200, 270, 0}, {300, 270, 0},
      {-430, 500, 0}, {-430, 500, 1}, {-450, 500, 0}, {-480, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.drag)) + " px, let go " + std::to_string(c.late) + " frames late");
    TearDown();
    CharacterMain* pet = startRun();
    ASSERT_TRUE(pet);
    ASSERT_NEAR(screenX(pet), 414, 2);
    const bool right = c.drag > 0;
    auto out = [&] { return right ? screenX(pet) > 540 : screenX(pet) < 0; };
    Input::queuePointer(0, true, Vector2(c.from, 300));
    frames(2);
    Vector2 at(c.from, 300);
    for (int i = 1; i <= 12 && !out(); ++i) {
      at = Vector2(c.from + c.drag * float(i) / 12.0f, 300);
      Input::queuePointer(0, true, at);
      frames(1);
    }
    for (int i = 0; i < 60 && !out(); ++i) frames(1);
    ASSERT_TRUE(out());
    frames(c.late);
    if (pet->currentState != CharacterBase::State::PLAYING) {
      ADD_FAILURE() << "out of play before it was let go of; this case tests nothing";
      continue;
    }
    Input::queuePointer(0, false, at);
    int n = 0;
    for (; n < 600 && pet->currentState == CharacterBase::State::PLAYING; ++n) frames(1);
    EXPECT_EQ(pet->currentState, CharacterBase::State::FAILED) << "let go of at " << screenX(pet);
    EXPECT_LT(n, 60) << "out of play within a second";
    EXPECT_TRUE(active(kOffTheEdge));
    EXPECT_EQ(text(std::string(kOffTheEdge) + "/Text"), "Off the edge!");
  }
}

}  // namespace
