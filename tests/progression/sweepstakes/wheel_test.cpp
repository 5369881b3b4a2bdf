// The wheel: its cells from the selector's list, the pointer stepping one cell at a time and
// slowing down, stopping on the prize with its bounce, and the end of the spin a moment later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SweepstakeFixture.h"
#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "progression/rewards/ContainerDisplay.h"
#include "progression/sweepstakes/SweepstakeDisplay.h"

namespace sweeptest {
namespace {

using namespace engine;

class WheelTest : public SweepstakeTest {
protected:
  // Five cells of stars 1 to 5; the draw's value fixed so that the third cell (3 stars) wins.
  SweepstakeDisplay* makeWheel(int steps) {
    GameObject* grid = GameObject::create("Cells");
    GameObject* proto = GameObject::create("CellTemplate");
    proto->setActive(false);
    proto->addComponent<ContainerDisplay>();
    auto* cells = make<ContainersDisplay>("Board", [&](ContainersDisplay& d) {
      d.itemGrid = Ref<Transform>(grid->transform());
      d.containerDisplayPrototype = Ref<GameObject>(proto);
    });
    pointer = GameObject::create("Pointer");
    SweepstakeDisplay* wheel = makeSweepstake<SweepstakeDisplay>([&](SweepstakeDisplay& w) {
      w.winContainerSelector.addAutoValues.clear();
      for (int i = 1; i <= 5; ++i) w.winContainerSelector.addAutoValues.push_back(prize(stars, float(i)));
      w.winContainerSelector.uniformValue = [] { return 0.5f; };
      w.containersDisplay = Ref<ContainersDisplay>(cells);
      w.pointer = Ref<GameObject>(pointer);
      w.spinStepAmount = VariedValue(float(steps), 0, VariedValue::VariationMode::Plus);
      w.waitUntilWinDisplay = 2;  // the wheel ends its spins itself
    });
    // The cells laid out in a row, as a layout would.
    for (int i = 0; i < grid->transform()->childCount(); ++i)
      grid->transform()->getChild(i)->setPosition(Vector3(100.0f * float(i), 0, 0));
    this->grid = grid->transform();
    return wheel;
  }
  // The cell the pointer stands on; -1 when between cells.
  int pointerCell() const {
    for (int i = 0; i < grid->childCount(); ++i)
      if ((grid->getChild(i)->position() - pointer->transform()->position()).magnitude() < 0.01f) return i;
    return -1;
  }

  GameObject* pointer = nullptr;
  Transform* grid = nullptr;
};

TEST_F(WheelTest, TwelveStepsOverFiveCellsSlowDownAndStopOnThePrize) {
  SweepstakeDisplay* wheel = makeWheel(12);
  EXPECT_EQ(grid->childCount(), 5);
  EXPECT_FALSE(pointer->activeSelf());

  wheel->startSweepstake();
  EXPECT_TRUE(pointer->activeSelf());
  EXPECT_EQ(wheel->_stepAmount(), 12);
  // Game time of each step and the cell it went to.
  std::vector<double> at = {Time::time()};
  std::vector<int> cell = {wheel->_currentContainerIndex()};
  float largest = 0;
  for (int f = 0; f < 4000 && wheel->isRunning(); ++f) {
    frames(1);
    if (wheel->_currentStep() != int(at.size())) {
      at.push_back(Time::time());
      cell.push_back(wheel->_currentContainerIndex());
    }
    largest = std::max(largest, pointer->transform()->localScale().x);
  }
  ASSERT_EQ(at.size(), 12u);
  EXPECT_FALSE(wheel->isRunning());
  for (size_t k = 1; k < at.size(); ++k) {
    EXPECT_EQ(cell[k], (cell[k - 1] + 1) % 5) << "step " << k + 1;
    float f = float(k) / 12;
    EXPECT_NEAR(at[k] - at[k - 1], f * 0.3 + (1 - f) * 0.05, 0.002) << "wait after step " << k;
  }
  EXPECT_NEAR(at[1] - at[0], 0.07, 0.002);
  EXPECT_NEAR(at[11] - at[10], 0.28, 0.002);
  // The pointer stops on the cell of the prize, back at its own size, and the prize is given
  // a moment after the last step, not when the scene's own end time is up.
  EXPECT_EQ(cell.back(), 2);
  EXPECT_EQ(pointerCell(), 2);
  EXPECT_GT(largest, 1.9f);
  EXPECT_NEAR(pointer->transform()->localScale().x, 1, 0.01);
  EXPECT_FLOAT_EQ(stars->amount, 3);
  EXPECT_NEAR(Time::time() - at.back(), 0.75, 0.002);
}

TEST_F(WheelTest, TheStartCellPutsThePrizeAtTheEndOfAnyNumberOfSteps) {
  for (int steps : {1, 4, 5, 7, 23}) {
    setAmount(coins, 300);
    PrefsId(bundle, "WheelStep").setInt(0);
    setAmount(stars, 0);
    SweepstakeDisplay* wheel = makeWheel(steps);
    wheel->startSweepstake();
    seconds(steps * 0.3 + 1);
    EXPECT_FALSE(wheel->isRunning()) << steps;
    EXPECT_EQ(wheel->_currentStep(), steps) << steps;
    EXPECT_EQ(pointerCell(), 2) << steps;
    EXPECT_FLOAT_EQ(stars->amount, 3) << steps;
    while (box->isOpen()) box->dispose();
    for (const char* name : {"Wheel", "Board", "Cells", "CellTemplate", "Pointer"})
      Object::destroy(findObject(name));
    frames(1);
  }
}

}  // namespace
}  // namespace sweeptest
