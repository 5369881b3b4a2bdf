#pragma once
// Samples the frame rate during each run and raises a warning when the device is too slow:
// two separate low spells in a run, or a run whose mean frame rate stayed low. It runs only in
// the build variants its mask selects.
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/SingletonGameplayComponent.h"
#include "framework/core/VersionMask.h"

class FrameRateMonitor : public SingletonGameplayComponent<FrameRateMonitor> {
  TW_CLASS(FrameRateMonitor, GameplayComponent)
public:
  using FpsWarningEvent = engine::Event<>;

  int maxSamples = 25;                      // size of the sample ring
  int averageSamples = 25;                  // slots averaged, from the end of the ring
  int lowFpsThreshold = 30;                 // frames per second below which an average is low
  int numSpikesPerRecordingForWarning = 2;  // low spells in a run that raise the warning
  bool showWarningOnlyAtEnd = false;        // hold a warning until the run ends
  bool onlyShowOncePerSession = false;
  bool debug = false;
  VersionMask activeIn;                     // the builds it runs in
  FpsWarningEvent fpsWarningEvent;

  std::vector<float> samples;
  int sampleCount = 0;
  int sampleIndex = 0;
  bool trackerActivate = false;
  int numWarnings = 0;
  bool currentlyLowFPS = false;
  bool warningTriggered = false;
  bool sessionWarningTriggered = false;
  float totalAverageSum = 0;
  float totalAverageCount = 0;

  void awake() override;
  void update() override;

  void gameplayStarted() override { StartTracking(); }
  void gameplayEnded() override {}
  void gameplayExit() override { EndTracking(); }
  void gameplayCancelled() override { EndTracking(); }
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }

  void StartTracking();
  void EndTracking();
  void TriggerWarning();
  // One frame of the given real length (seconds): what update() does with the frame's own.
  void sample(float frameSeconds);
};
