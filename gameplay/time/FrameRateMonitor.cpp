/*
 * Turns frame times into a rolling average of frames per second and warns when a run is slow.
 * StartTracking clears the per-run state, sample feeds the ring and counts low spells, and
 * EndTracking judges the mean of the whole run. Both routes end in TriggerWarning, which applies
 * the once-per-session rule. The session flag outlives runs and is cleared in awake.
 */
#include "gameplay/time/FrameRateMonitor.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(FrameRateMonitor) {
  r.field("maxSamples", &FrameRateMonitor::maxSamples);
  r.field("averageSamples", &FrameRateMonitor::averageSamples);
  r.field("lowFpsThreshold", &FrameRateMonitor::lowFpsThreshold);
  r.field("numSpikesPerRecordingForWarning", &FrameRateMonitor::numSpikesPerRecordingForWarning);
  r.field("showWarningOnlyAtEnd", &FrameRateMonitor::showWarningOnlyAtEnd);
  r.field("onlyShowOncePerSession", &FrameRateMonitor::onlyShowOncePerSession);
  r.field("debug", &FrameRateMonitor::debug);
  r.field("activeIn", &FrameRateMonitor::activeIn);
  r.field("fpsWarningEvent", &FrameRateMonitor::fpsWarningEvent);
  r.method("TriggerWarning", &FrameRateMonitor::TriggerWarning);
}

void FrameRateMonitor::awake() {
  trackerActivate = false;
  sessionWarningTriggered = false;
}

void FrameRateMonitor::update() {
  // Uses unscaled time, so slow motion is not mistaken for a low frame rate.
  if (trackerActivate) sample(engine::Time::unscaledDeltaTime());
}

void FrameRateMonitor::sample(float frameSeconds) {
  // A frame of no length (a stalled clock) says nothing about the frame rate.
  if (!trackerActivate || frameSeconds <= 0 || samples.empty()) return;
  const int size = int(samples.size());
  // Stores a rate, not a time: a frame of 0.05 s becomes 20.
  samples[size_t(sampleIndex)] = 1.0f / frameSeconds;
  sampleCount = std::min(size, sampleCount + 1);
  sampleIndex = (sampleIndex + 1) % size;
  // Nothing is judged until the ring is full, since the unused slots hold 0 and would drag the
  // average down. With the default size that takes 25 frames.
  if (sampleCount < size) return;

  // With the defaults (25 and 25) first is 0 and the whole ring is averaged. The clamps keep the
  // range valid for odd settings: an averageSamples of 0 still averages one slot, and one above
  // the ring size uses the full ring.
  const int first = std::clamp(size - averageSamples, 0, size - 1);
  const int count = std::max(1, std::min(averageSamples, sampleCount));
  float sum = 0;
  for (int i = first; i < size; ++i) sum += samples[size_t(i)];
  const float average = sum / float(count);
  if (debug) engine::Log::info(engine::cat("Average ", average));
  // Very fast stretches are left out of the run's mean so that they cannot hide slow ones:
  // averages of 20 and 200 give a mean of 20, not 110.
  if (average < 120) {
    totalAverageSum += average;
    totalAverageCount += 1;
  }
  const bool low = average < float(lowFpsThreshold);
  // Counts the drops below the threshold, not the low frames. With a threshold of 30, the averages
  // 28, 25, 35, 29 make two spells, and the second raises the warning at the default setting.
  if (low && !currentlyLowFPS) {
    ++numWarnings;
    if (debug) engine::Log::info(engine::cat("Low FPS ", average));
    if (numWarnings >= numSpikesPerRecordingForWarning && !warningTriggered) {
      if (!showWarningOnlyAtEnd) TriggerWarning();
      warningTriggered = true;
    }
  }
  currentlyLowFPS = low;
}

void FrameRateMonitor::StartTracking() {
  if (!activeIn.isActive() || trackerActivate) return;
  // At least one slot, so that the index arithmetic in sample never divides by zero.
  samples.assign(size_t(std::max(1, maxSamples)), 0.0f);
  sampleCount = sampleIndex = numWarnings = 0;
  totalAverageSum = totalAverageCount = 0;
  currentlyLowFPS = warningTriggered = false;
  trackerActivate = true;
}

void FrameRateMonitor::EndTracking() {
  if (!trackerActivate) return;
  if (!warningTriggered && totalAverageCount != 0) {
    const float mean = totalAverageSum / totalAverageCount;
    if (debug) engine::Log::info(engine::cat("End Tracking Average: ", mean));
    // This leaves warningTriggered false, so the held-back warning below does not fire as well.
    if (mean < float(lowFpsThreshold)) TriggerWarning();
  }
  if (warningTriggered && showWarningOnlyAtEnd) TriggerWarning();
  trackerActivate = false;
}

void FrameRateMonitor::TriggerWarning() {
  if (debug) engine::Log::info("Trigger Warning");
  if (onlyShowOncePerSession && sessionWarningTriggered) return;
  sessionWarningTriggered = true;
  engine::Log::warning(engine::cat("FrameRateMonitor: the frame rate stayed below ", lowFpsThreshold,
                                   " frames per second in this run"));
  fpsWarningEvent.invoke();
}
