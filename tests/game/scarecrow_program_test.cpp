// The scarecrow of every level in the running game: let go of by the finger over its footing it
// turns upright as it comes down and stands again, it holds its arms out while it stands, and the
// free pinwheel in its hand keeps turning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/core/GameManagerBase.h"
#include "physics/helpers/PhysicsHelpers.h"
#include "physics/ragdoll/MuscleRoot2D.h"
#include "physics/ragdoll/RagdollSupport.h"
#include "support/ProgramSession.h"

using namespace engine;

namespace {

class Scarecrow : public ProgramSession {
protected:
  // A run of the level; with `lift` above 0 the finger presses the scarecrow's body at 3.5 s,
  // lifts it that many pixels up (and `across` pixels sideways) and lets go at 4.5 s.
  void runOf(const std::string& level, int lift = 0, int across = 0) {
    Options options = sessionOptions();
    options.level = level;
    options.seed = 3;
    if (lift > 0) {
      // It stands by the wall on the start's side: the right one in level 1, the left one in
      // level 2 (100 pixels to the unit).
      const int x = level == "level_1" ? 500 : 40;
      auto at = [&](int k) { return std::to_string(x + across * k / 4) + " " + std::to_string(230 + lift * k / 4); };
      std::string t = "@screen 540x960\n3.5 " + at(0) + " down\n";
      for (int k = 1; k <= 4; ++k) t += std::to_string(3.5 + 0.15 * k) + " " + at(k) + " move\n";
      t += "4.5 " + at(4) + " up\n";
      options.replay = script(t);
    }
    startProgram(options);
    for (int i = 0; i < 600 && !(GameManagerBase::i() && GameManagerBase::i()->inGame); ++i) frames(1);
  }
  void stopProgram() {
    program->finish();
    program.reset();
    game::wire();
    frame = 0;
  }
  // The physical object of that name (the ragdolls' unseen copies carry the same names).
  static GameObject* part(const char* name) {
    GameObject* spot = findObject("Level/Props/ScarecrowSpot");
    for (size_t i = 0; spot && i < spot->childCount(); ++i)
      if (spot->child(i)->name() == name && spot->child(i)->getComponent<MuscleRoot2D>()) return spot->child(i);
    return nullptr;
  }
  // Degrees between a limb and the same limb of the unseen copy.
  static float offPose(GameObject* scarecrow, const char* limb) {
    GameObject* g = scarecrow->findChild(limb);
    return std::fabs(Mathf::deltaAngle(g->getComponent<Rigidbody2D>()->rotation(),
                                       g->getComponent<Muscle2D>()->target->rigidbody2d->rotation()));
  }
};

// Knocked into a spin as it is let go of, it is turned upright as it nears its footing, lands on
// its feet and stands again, arms held out; without the corrector the same knock topples it.
TEST_F(Scarecrow, LetGoOfOverItsFootingItTurnsUprightAndStandsAgain) {
  struct Case {
    const char* level;
    bool corrector;
  };
  for (const Case& c : {Case{"level_1", true}, Case{"level_2", true}, Case{"level_2", false}}) {
    SCOPED_TRACE(testing::Message() << c.level << (c.corrector ? " with" : " without") << " the corrector");
    runOf(c.level, 200);
    Ref<GameObject> scarecrow(part("Scarecrow"));
    ASSERT_TRUE(scarecrow);
    auto* root = scarecrow->getComponent<MuscleRoot2D>();
    auto* body = scarecrow->getComponent<Rigidbody2D>();
    auto* drag = scarecrow->getComponent<Draggable>();
    auto* keeper = scarecrow->getComponent<MuscleRoot2DUprightKeeper>();
    auto* arm = scarecrow->findChild("ArmL")->getComponent<Rigidbody2DFixer>();
    scarecrow->getComponent<MuscleRoot2DDirectionCorrector>()->active = c.corrector;
    EXPECT_TRUE(root->attached);
    EXPECT_TRUE(arm->fixOn) << "standing, it holds its arms out";
    while (frame < 300 && !drag->dragging()) frames(1);
    ASSERT_TRUE(drag->dragging()) << "picked up";
    for (int i = 0; i < 30 && root->attached; ++i) frames(1);
    EXPECT_FALSE(root->attached) << "off balance, its feet let go";
    EXPECT_FALSE(arm->fixOn) << "and its arms come loose";
    while (frame < 400 && drag->dragging()) frames(1);
    ASSERT_FALSE(drag->dragging());
    body->setAngularVelocity(500);
    bool corrected = false;
    for (int i = 0; i < 90 && !root->attached; ++i) {
      frames(1);
      corrected = corrected || keeper->lastCorrection >= 0;
    }
    EXPECT_EQ(corrected, c.corrector);
    frames(120);
    bool standing = root->attached && std::fabs(Mathf::deltaAngle(body->rotation(), 0)) < 5 && body->position().y > 1;
    EXPECT_EQ(standing, c.corrector) << "at " << body->rotation() << " degrees, " << body->position().y << " high";
    if (c.corrector) {
      EXPECT_TRUE(arm->fixOn) << "its feet touched down: its arms are held out again";
    }
    stopProgram();
  }
}

// Carried off its footing over the bare ground and let go of, it comes down on the ground and
// stays there, inside the screen, instead of falling through it.
TEST_F(Scarecrow, LetGoOfOverTheGroundItLandsOnIt) {
  struct Case {
    const char* level;
    int across;  // pixels, toward the middle and past it
  };
  for (const Case& c : {Case{"level_1", -150}, Case{"level_1", -420}, Case{"level_2", 110}, Case{"level_2", 440}}) {
    SCOPED_TRACE(testing::Message() << c.level << " carried " << c.across << " px");
    runOf(c.level, 60, c.across);
    Ref<GameObject> scarecrow(part("Scarecrow"));
    ASSERT_TRUE(scarecrow);
    auto* body = scarecrow->getComponent<Rigidbody2D>();
    auto* drag = scarecrow->getComponent<Draggable>();
    const float startX = body->position().x;
    while (frame < 300 && !drag->dragging()) frames(1);
    ASSERT_TRUE(drag->dragging()) << "picked up";
    while (frame < 400 && drag->dragging()) frames(1);
    ASSERT_FALSE(drag->dragging());
    EXPECT_GT(std::fabs(body->position().x - startX), 1.0f) << "carried off its footing";
    frames(240);
    const Vector2 at = body->position();
    // The ground's top is at 0.15 and the screen's foot at -1.2, its sides at -2.7 and 2.7.
    EXPECT_GT(at.y, 0.15f) << "on the ground, not through it";
    EXPECT_LT(at.y, 1.5f) << "come down";
    EXPECT_LT(std::fabs(at.x), 2.7f) << "inside the screen";
    EXPECT_LT(body->velocity().magnitude(), 0.2f) << "at rest";
    stopProgram();
  }
}

// Its muscles alone let its arms sag; fixed to the copy's angle they sag less.
TEST_F(Scarecrow, StandingItHoldsItsArmsOut) {
  for (const char* level : {"level_1", "level_2"}) {
    SCOPED_TRACE(level);
    runOf(level);
    frames(60);
    GameObject* scarecrow = part("Scarecrow");
    ASSERT_TRUE(scarecrow);
    for (const char* name : {"ArmL", "ArmR"}) {
      SCOPED_TRACE(name);
      auto* fixer = scarecrow->findChild(name)->getComponent<Rigidbody2DFixer>();
      ASSERT_TRUE(fixer->fixOn && fixer->animationTarget);
      float held = offPose(scarecrow, name);
      fixer->unfix();
      frames(60);
      float loose = offPose(scarecrow, name);
      EXPECT_LT(held, loose - 1.5f) << "held " << held << ", loose " << loose;
      fixer->fix();
      frames(60);
      EXPECT_NEAR(offPose(scarecrow, name), held, 0.3f) << "fixed again";
    }
    stopProgram();
  }
}

// The pinwheel's booster brings it back to its spin after it is stopped; switched off, it winds
// down.
TEST_F(Scarecrow, TheFreePinwheelKeepsTurning) {
  runOf("level_1");
  frames(60);
  GameObject* pinwheel = part("FreePinwheel");
  ASSERT_TRUE(pinwheel);
  auto* body = pinwheel->getComponent<Rigidbody2D>();
  auto* booster = pinwheel->getComponent<AngularVelocityBooster2D>();
  EXPECT_GT(body->angularVelocity(), 300);
  body->setAngularVelocity(0);
  frames(60);
  EXPECT_GT(body->angularVelocity(), 300) << "spun up again";
  GameObject* hand = part("Scarecrow")->findChild("ArmL");
  EXPECT_LT((Vector2(body->position()) - Vector2(hand->transform()->position())).magnitude(), 0.1f) << "in its hand";
  booster->disable();
  frames(120);
  EXPECT_LT(body->angularVelocity(), 100);
}

}  // namespace
