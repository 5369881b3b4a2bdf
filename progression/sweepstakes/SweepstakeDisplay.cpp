/*
 * Plays out a prize that is already chosen: nextWinContainer is read here, not drawn. init checks
 * the scene's numbers and keeps the pointer's resting scale, so it has to run before a spin.
 * runSweepstake then draws stepAmount, works out the start cell from it and takes the first step
 * at once. From there nextStep schedules itself until currentStep reaches stepAmount, and then
 * schedules sweepstakeEnded.
 */
#include "progression/sweepstakes/SweepstakeDisplay.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundFXManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/RandomExt.h"

using namespace engine;

TW_REGISTER(SweepstakeDisplay) {
  r.field("containersDisplay", &SweepstakeDisplay::containersDisplay);
  r.field("pointer", &SweepstakeDisplay::pointer);
  r.field("pointerStepAnimTime", &SweepstakeDisplay::pointerStepAnimTime);
  r.field("pointerStepAnimEasing", &SweepstakeDisplay::pointerStepAnimEasing);
  r.field("pointerStopAnimTime", &SweepstakeDisplay::pointerStopAnimTime);
  r.field("pointerStopAnimEasing", &SweepstakeDisplay::pointerStopAnimEasing);
  r.field("startingStepTime", &SweepstakeDisplay::startingStepTime);
  r.field("endingStepTime", &SweepstakeDisplay::endingStepTime);
  r.field("waitUntilOpeningTime", &SweepstakeDisplay::waitUntilOpeningTime);
  r.field("spinStepAmount", &SweepstakeDisplay::spinStepAmount);
  r.field("stepSoundFx", &SweepstakeDisplay::stepSoundFx);
  r.field("lastStepSoundFx", &SweepstakeDisplay::lastStepSoundFx);
  r.field("startSoundFx", &SweepstakeDisplay::startSoundFx);
  // The step is scheduled and cancelled by this name, so a rename has to change those strings too.
  r.method("nextStep", &SweepstakeDisplay::nextStep);
}

namespace {

constexpr int kDefaultSteps = 20;

void playSound(const std::string& id) {
  if (!id.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(id);
}

// A scene number that is not a finite, non-negative time counts as 0.
float checkedTime(float t, const char* name) {
  if (std::isfinite(t) && t >= 0) return t;
  Log::warning(cat("SweepstakeDisplay: ", name, " is not a time of 0 s or more; 0 is used"));
  return 0;
}

}  // namespace

void SweepstakeDisplay::init() {
  if (ContainersDisplay* cells = containersDisplay.get()) cells->initWith(winContainerSelector.getContainerList());
  else Log::warning(cat("SweepstakeDisplay ", _objectName(), ": no containersDisplay; the wheel shows no cells"));
  if (GameObject* p = pointer.get()) {
    // Each step and the final shrink return to this scale, so it is read before a spin can change
    // it.
    pointerScale = p->transform()->localScale();
    p->setActive(false);
  }
  startingStepTime = checkedTime(startingStepTime, "startingStepTime");
  endingStepTime = checkedTime(endingStepTime, "endingStepTime");
  waitUntilOpeningTime = checkedTime(waitUntilOpeningTime, "waitUntilOpeningTime");
  pointerStepAnimTime = checkedTime(pointerStepAnimTime, "pointerStepAnimTime");
  pointerStopAnimTime = checkedTime(pointerStopAnimTime, "pointerStopAnimTime");
  // std::clamp lets NaN through, and turning NaN into an int is undefined, so such amounts are
  // replaced before a spin can draw from them.
  if (!std::isfinite(spinStepAmount.fixedAmount) || !std::isfinite(spinStepAmount.variedAmount)) {
    Log::warning(cat("SweepstakeDisplay: spinStepAmount is no number of steps; spins take ", kDefaultSteps));
    spinStepAmount = VariedValue(float(kDefaultSteps), 0, VariedValue::VariationMode::Plus);
  }
  waitUntilWinDisplay = -1;
}

int SweepstakeDisplay::startCell(int cells) {
  const auto& list = winContainerSelector.getContainerList();
  auto at = std::find(list.begin(), list.end(), nextWinContainer);
  // With no prize to aim at, the spin starts anywhere and so stops anywhere.
  if (!nextWinContainer || at == list.end()) return RandomExt::randomIndexForArray(cells);
  int prize = int(at - list.begin());
  // Counts back from the prize; the added cells lift a negative remainder into range. With 8
  // cells, prize 2 and 20 steps, -18 % 8 is -2, which gives cell 6, and 20 steps on from 6 end at
  // 26 % 8 = 2.
  return ((prize - stepAmount) % cells + cells) % cells;
}

void SweepstakeDisplay::runSweepstake() {
  // A step still pending from an earlier spin would run beside the new chain and move the pointer
  // past its prize.
  cancelInvoke("nextStep");
  currentStep = 0;
  // A spin takes one step at least; a draw far past any wheel is kept in bounds.
  stepAmount = int(std::clamp(spinStepAmount.value(), 1.0f, 10000.0f));
  int cells = int(winContainerSelector.getContainerList().size());
  // Needs stepAmount already drawn, since the start is counted back from it.
  currentContainerIndex = cells > 0 ? startCell(cells) : 0;
  if (GameObject* p = pointer.get()) p->setActive(true);
  nextStep();
  playSound(startSoundFx);
}

float SweepstakeDisplay::_stepWait() const {
  float f = stepAmount > 0 ? float(currentStep) / float(stepAmount) : 1.0f;
  // With the default times and 20 steps, the wait is 0.0625 s after step 1 and 0.175 s after step
  // 10. The last step does not use it, so the longest wait is that after step 19, 0.2875 s.
  return f * endingStepTime + (1 - f) * startingStepTime;
}

void SweepstakeDisplay::nextStep() {
  if (!running) return;
  ++currentStep;
  int cells = int(winContainerSelector.getContainerList().size());
  // Without cells the index stays put, but the steps still count, so the spin reaches its end.
  if (cells > 0) currentContainerIndex = (currentContainerIndex + 1) % cells;
  GameObject* p = pointer.get();
  ContainersDisplay* display = containersDisplay.get();
  Transform* grid = display ? display->_itemGrid() : nullptr;
  // The cell's index is also its child index in the grid, so both must keep the list's order. A
  // cell the grid lacks leaves the pointer where it is for that step.
  if (p && grid && currentContainerIndex < grid->childCount()) {
    Tween::cancelAll(p);
    // A shrink cut short by the cancel would otherwise leave the pointer enlarged.
    p->transform()->setLocalScale(pointerScale);
    Vector3 to = grid->getChild(currentContainerIndex)->position();
    if (pointerStepAnimTime > 0) Tween::move(p, to, pointerStepAnimTime).setEase(pointerStepAnimEasing);
    else p->transform()->setPosition(to);
  }
  if (currentStep < stepAmount) {
    playSound(stepSoundFx);
    invoke("nextStep", _stepWait());
    return;
  }
  if (p) {
    p->transform()->setLocalScale(Vector3(2, 2, 2));
    Tween::scale(p, pointerScale, pointerStopAnimTime).setEase(pointerStopAnimEasing);
  }
  playSound(lastStepSoundFx);
  invoke("sweepstakeEnded", waitUntilOpeningTime);
}
