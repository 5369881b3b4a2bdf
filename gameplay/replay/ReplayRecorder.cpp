/*
 * Keeps the clock and the permissions of a run's recording. Starting resets the times, pausing and
 * continuing add up the time to leave out, and marking or stopping fixes the highlight as an
 * offset into the recording without its pauses. Recording calls other than stopping pass
 * mayRecord, while playing, sharing and saving pass mayAct, and both read the settings again so
 * that a changed switch counts at once.
 */
#include "gameplay/replay/ReplayRecorder.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "services/Analytics.h"
#include "ui/SettingsManager.h"

TW_REGISTER(ReplayRecorder) {
  r.field("generalSharingTexts", &ReplayRecorder::generalSharingTexts);
  r.field("shareAfterView", &ReplayRecorder::shareAfterView);
  r.field("afterSavingToCameraRollMessage", &ReplayRecorder::afterSavingToCameraRollMessage);
  r.field("afterViewMessage", &ReplayRecorder::afterViewMessage);
  r.field("debugMode", &ReplayRecorder::debugMode);
  r.method("startRecording", &ReplayRecorder::startRecording);
  r.method("pauseRecording", &ReplayRecorder::pauseRecording);
  r.method("continueRecording", &ReplayRecorder::continueRecording);
  r.method("stopRecording", &ReplayRecorder::stopRecording);
  r.method("markHilight", &ReplayRecorder::markHilight);
  r.method("discardRecording", &ReplayRecorder::discardRecording);
  r.method("playLastRecording", &ReplayRecorder::playLastRecording);
  r.method("shareLastRecording", &ReplayRecorder::shareLastRecording);
  r.method("saveLastRecordingToCameraRoll", &ReplayRecorder::saveLastRecordingToCameraRoll);
}

float ReplayRecorder::now() { return float(engine::Time::realtimeSinceStartup()); }

void ReplayRecorder::awake() {
  if (debugMode) engine::Log::info("ReplayRecorder: Manager Start");
  supported = false;
  readSwitches();
}

void ReplayRecorder::readSwitches() {
  disableRecording = SettingsManager::disableRecording;
  disableUserActions = SettingsManager::disableUserActions;
}

bool ReplayRecorder::mayRecord() {
  readSwitches();
  return ready && !disableRecording;
}

bool ReplayRecorder::mayAct() {
  readSwitches();
  return ready && !disableUserActions && hasRecording;
}

void ReplayRecorder::startRecording() {
  if (!mayRecord()) return;
  if (debugMode) engine::Log::info("ReplayRecorder: Started recording");
  capturesTaken = 0;
  // A negative time means that no highlight has been marked yet; stopRecording tests for it.
  hilightTime = -1;
  recordingStartTime = now();
  totalPauseTime = 0;
}

void ReplayRecorder::pauseRecording() {
  if (!mayRecord()) return;
  // continueRecording measures from here, so each continue needs a pause before it; a second pause
  // without a continue restarts the measurement.
  pauseStartTime = now();
}

void ReplayRecorder::continueRecording() {
  if (!mayRecord()) return;
  totalPauseTime += now() - pauseStartTime;
}

void ReplayRecorder::stopRecording() {
  // Tests ready alone, so switching recording off during a run does not keep it from being
  // stopped.
  if (!ready) return;
  // Without a marked highlight, the moment two seconds before the end is taken. Started at 10,
  // stopped at 40 with 5 paused, that is 40 - 10 - 5 - 2 = 23; a recording shorter than two
  // seconds gives 0.
  if (hilightTime < 0) hilightTime = std::max(0.0f, now() - recordingStartTime - totalPauseTime - 2);
  if (debugMode) engine::Log::info("ReplayRecorder: Stopped recording");
}

void ReplayRecorder::markHilight(int) {
  if (!mayRecord()) return;
  // Offset without the pauses: a mark at 30 after a start at 10 and 5 paused is 15. A later mark
  // replaces an earlier one.
  hilightTime = now() - recordingStartTime - totalPauseTime;
  ++capturesTaken;
}

void ReplayRecorder::getLastRecordingThumbnail(const std::function<void(std::shared_ptr<engine::Texture>)>& callback) {
  // Answers at once, before returning, and with a null texture, so callbacks must accept null.
  if (callback) callback(nullptr);
}

void ReplayRecorder::playLastRecording() {
  if (!mayAct()) return;
  if (Analytics::hasInstance()) Analytics::i()->customEvent("ReplayRecorder_PlayRecording");
  afterViewMessage.open();
  // Sharing passes mayAct again and sends its own event after the play event.
  if (shareAfterView) shareLastRecording();
}

void ReplayRecorder::shareLastRecording() {
  if (!mayAct()) return;
  if (Analytics::hasInstance()) Analytics::i()->customEvent("ReplayRecorder_ShowLastReplay");
}

void ReplayRecorder::saveLastRecordingToCameraRoll() {
  if (!mayAct()) return;
  afterSavingToCameraRollMessage.open();
  if (Analytics::hasInstance()) Analytics::i()->customEvent("ReplayRecorder_SaveLastReplayToCameraRoll");
}

void ReplayRecorder::shareThumbnail(std::shared_ptr<engine::Texture>) {
  if (!mayAct()) return;
  if (Analytics::hasInstance()) Analytics::i()->customEvent("ReplayRecorder_ShareThumbnail");
}
