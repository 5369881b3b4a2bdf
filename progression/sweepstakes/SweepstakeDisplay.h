#pragma once
// The prize wheel: the selector's containers laid out as cells, and a pointer that steps from
// cell to cell, slowing down, until it stops on the prize; the end of the spin follows a moment
// later. The pointer starts as many cells before the prize as the spin has steps.
#include <string>

#include "engine/anim/Ease.h"
#include "engine/math/Vector3.h"
#include "framework/core/VariedValue.h"
#include "progression/rewards/ContainerDisplay.h"
#include "progression/sweepstakes/Sweepstake.h"

class SweepstakeDisplay : public Sweepstake {
  TW_CLASS(SweepstakeDisplay, Sweepstake)
public:
  // The cells, one per container of the selector's list.
  engine::Ref<ContainersDisplay> containersDisplay;
  // The marker that runs over the cells.
  engine::Ref<engine::GameObject> pointer;
  float pointerStepAnimTime = 0.05f;
  engine::Ease pointerStepAnimEasing = engine::Ease::OutQuad;
  // The pointer's shrink back after the last step.
  float pointerStopAnimTime = 0.3f;
  engine::Ease pointerStopAnimEasing = engine::Ease::OutBack;
  // Waits after a step grow from the first to the last.
  float startingStepTime = 0.05f;
  float endingStepTime = 0.3f;
  // From the last step to the end of the spin.
  float waitUntilOpeningTime = 0.75f;
  // Steps of one spin, drawn at each spin.
  VariedValue spinStepAmount;
  std::string stepSoundFx, lastStepSoundFx, startSoundFx;

  void init() override;
  void runSweepstake() override;
  // One step of the pointer; the next is scheduled from here.
  void nextStep();

  int _stepAmount() const { return stepAmount; }
  int _currentStep() const { return currentStep; }
  int _currentContainerIndex() const { return currentContainerIndex; }
  // The wait after the current step.
  float _stepWait() const;

private:
  // The cell the pointer starts from: as many cells before the prize as there are steps, or
  // any cell when the prize is not among them.
  int startCell(int cells);

  int stepAmount = 0, currentStep = 0, currentContainerIndex = 0;
  engine::Vector3 pointerScale = engine::Vector3::one();
};
