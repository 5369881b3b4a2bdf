#pragma once
// The facade through which a run asks for a recording of itself, marks highlights and offers to
// play or share the last recording. No recording back end exists on this platform, so nothing
// makes the recorder ready: every operation that needs one does nothing, while the bookkeeping
// (start, pauses, highlight time) is kept so that callers stay as they are.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBoxView.h"

class ReplayRecorder : public SingletonBehaviour<ReplayRecorder> {
  TW_CLASS(ReplayRecorder, engine::Behaviour)
public:
  std::vector<std::string> generalSharingTexts;
  bool shareAfterView = true;
  MessageBoxView afterSavingToCameraRollMessage;
  MessageBoxView afterViewMessage;
  // Set when the stored recording setting is off (read from the settings).
  bool disableUserActions = false;
  bool disableRecording = false;
  bool debugMode = false;
  bool ready = false;       // a recording back end is available: never here
  bool supported = false;
  bool hasRecording = false;
  int capturesTaken = 0;
  int delayedCapturesAmount = 0;
  // Real seconds since start-up.
  float recordingStartTime = 0;
  float pauseStartTime = 0;
  float totalPauseTime = 0;
  float hilightTime = 0;

  void awake() override;

  bool canViewRecording() const { return ready && hasRecording; }
  void discardRecording() { hasRecording = false; }
  void startRecording();
  void pauseRecording();
  void continueRecording();
  void stopRecording();
  void markHilight(int value);
  void getLastRecordingThumbnail(const std::function<void(std::shared_ptr<engine::Texture>)>& callback);
  void playLastRecording();
  void shareLastRecording();
  void saveLastRecordingToCameraRoll();
  void shareThumbnail(std::shared_ptr<engine::Texture> image);

private:
  // The settings keep the recording switches; they are read before each use.
  void readSwitches();
  bool mayRecord();
  bool mayAct();
  static float now();
};
