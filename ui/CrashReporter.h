#pragma once
// Looks at the crash reports the platform kept from earlier runs. New crashes since the last
// start raise the safe-mode event at creation; the information message asks after them at
// start (only when there are crashes: a start without any asks nothing); the reports are
// forgotten once the message was answered, or after a number of starts with crashes and no action.
#include "engine/core/Event.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBoxView.h"

class CrashReporter : public SingletonBehaviour<CrashReporter> {
  TW_CLASS(CrashReporter, engine::Behaviour)
public:
  static constexpr const char* crashAmountPrefsKey = "CrashReporterLastCrashAmount";
  static constexpr const char* actionPrefsKey = "CrashReporterTimesWithoutAction";

  // About the crashes; its OK means "send".
  MessageBoxView crashInfoMessage;
  MessageBoxView noCrashesInfoMessage;
  bool openCrashMessageOnStart = false;
  bool logCrashesOnAwake = true;
  bool removeCrashesAfterMessage = true;
  int clearCrashesAfterInactiveSessions = 7;
  // Developer switches, effective in debug builds only: raise the safe-mode event whenever
  // crashes exist; behave as if crashes existed and log the counter.
  bool testSafeMode = false;
  bool debug = false;
  engine::Event<> forwardToSendCrashInfo;
  engine::Event<> forwardToSetSafeMode;

  bool hasCrashes() const;
  // The platform's report count (0 without a platform list).
  int crashCount() const;
  void logCrashes() const;
  void openCrashInfoMessage();
  void crashInfoMessageResult(MessageBox::Result result);
  void removeAll();
  int getLastCrashAmount() const;
  void setLastCrashAmount();
  int getTimesWithoutAction() const;
  void setTimesWithoutAction(int to);
  void addTimesWithoutAction();
  // Developer actions (debug builds only): an error "Debug exception"; a native crash is not
  // supported here.
  void generateException();
  void generateNativeCrash();

  // The switches as they act in this build.
  bool _debug() const;
  bool _testSafeMode() const;

  void awake() override;
  void start() override;
};
