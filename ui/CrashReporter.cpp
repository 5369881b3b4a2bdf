/*
 * Compares the platform's crash reports with counters saved in Prefs to tell new crashes from
 * known ones. At awake it logs the reports, raises the safe-mode event if the count grew, saves
 * the count, and either counts this start as one without action or clears everything. Start may
 * then open the message, whose result is handled by crashInfoMessageResult. Clearing goes through
 * removeAll, which also resets the counters.
 */
#include "ui/CrashReporter.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/services/CrashReports.h"
#include "engine/services/IsoTime.h"
#include "engine/services/Services.h"
#include "framework/core/Version.h"

using engine::cat;
using engine::Log;
using engine::Prefs;

TW_REGISTER(CrashReporter) {
  r.field("crashInfoMessage", &CrashReporter::crashInfoMessage);
  r.field("noCrashesInfoMessage", &CrashReporter::noCrashesInfoMessage);
  r.field("openCrashMessageOnStart", &CrashReporter::openCrashMessageOnStart);
  r.field("logCrashesOnAwake", &CrashReporter::logCrashesOnAwake);
  r.field("removeCrashesAfterMessage", &CrashReporter::removeCrashesAfterMessage);
  r.field("clearCrashesAfterInactiveSessions", &CrashReporter::clearCrashesAfterInactiveSessions);
  r.field("testSafeMode", &CrashReporter::testSafeMode);
  r.field("debug", &CrashReporter::debug);
  r.field("forwardToSendCrashInfo", &CrashReporter::forwardToSendCrashInfo);
  r.field("forwardToSetSafeMode", &CrashReporter::forwardToSetSafeMode);
  r.method("openCrashInfoMessage", &CrashReporter::openCrashInfoMessage);
  r.method("crashInfoMessageResult", &CrashReporter::crashInfoMessageResult);
  r.method("removeAll", &CrashReporter::removeAll);
  r.method("generateException", &CrashReporter::generateException);
  r.method("generateNativeCrash", &CrashReporter::generateNativeCrash);
}

namespace {
// No Version instance counts as not a debug build, which keeps the developer switches off.
bool debugBuild() {
  Version* v = Version::i();
  return v && v->_mode() == Version::Mode::DEBUG;
}
}  // namespace

bool CrashReporter::_debug() const { return debug && debugBuild(); }

bool CrashReporter::_testSafeMode() const { return testSafeMode && debugBuild(); }

int CrashReporter::crashCount() const {
  engine::CrashReports* reports = engine::Services::crashReports();
  return reports ? int(reports->reports().size()) : 0;
}

// With the debug switch in effect this is true even at a count of 0, so callers must not assume
// there is a report to read.
bool CrashReporter::hasCrashes() const { return crashCount() > 0 || _debug(); }

void CrashReporter::logCrashes() const {
  engine::CrashReports* platform = engine::Services::crashReports();
  std::vector<engine::CrashReport> reports = platform ? platform->reports() : std::vector<engine::CrashReport>();
  if (reports.empty()) {
    Log::info("No crashes detected");
    return;
  }
  Log::info("Crash reports:");
  for (const engine::CrashReport& report : reports)
    Log::info(cat("Crash: ", engine::IsoTime::format(report.time), " ", report.text));
}

int CrashReporter::getLastCrashAmount() const { return Prefs::getInt(crashAmountPrefsKey, 0); }

void CrashReporter::setLastCrashAmount() { Prefs::setInt(crashAmountPrefsKey, crashCount()); }

int CrashReporter::getTimesWithoutAction() const { return Prefs::getInt(actionPrefsKey, 0); }

void CrashReporter::setTimesWithoutAction(int to) { Prefs::setInt(actionPrefsKey, to); }

void CrashReporter::addTimesWithoutAction() { setTimesWithoutAction(getTimesWithoutAction() + 1); }

void CrashReporter::awake() {
  // Logged first, because removeAll below may clear the reports in this same call.
  if (logCrashesOnAwake) logCrashes();
  if (!hasCrashes()) return;
  // Must run before setLastCrashAmount, which overwrites the saved count. With 2 saved and 3
  // reports the event is raised; the next start compares 3 with 3 and stays quiet.
  if (getLastCrashAmount() < crashCount() || _testSafeMode()) forwardToSetSafeMode.invoke();
  setLastCrashAmount();
  // With the default of 7, seven starts with crashes raise the counter from 0 to 7, and the eighth
  // clears the reports. Only removeAll resets the counter, so answering the message without
  // removal does not.
  if (getTimesWithoutAction() < clearCrashesAfterInactiveSessions)
    addTimesWithoutAction();
  else
    removeAll();
  if (_debug()) Log::info(cat("CrashReporter: Crashed detected. Inactive: ", getTimesWithoutAction()));
}

void CrashReporter::start() {
  // Asked only after a crash: a start without one opens nothing by itself.
  if (openCrashMessageOnStart && hasCrashes()) openCrashInfoMessage();
}

void CrashReporter::openCrashInfoMessage() {
  if (hasCrashes())
    crashInfoMessage.open();
  else
    noCrashesInfoMessage.open();
}

// OK is forwarded before the removal, while the reports can still be read. Removal follows any
// result, not OK alone.
void CrashReporter::crashInfoMessageResult(MessageBox::Result result) {
  if (result == MessageBox::Result::OK) forwardToSendCrashInfo.invoke();
  if (removeCrashesAfterMessage) removeAll();
}

void CrashReporter::removeAll() {
  if (engine::CrashReports* reports = engine::Services::crashReports()) reports->clear();
  // The counter and the saved count are reset after the clear, so that crashCount reads the list
  // as it is then and later crashes compare against that.
  setTimesWithoutAction(0);
  setLastCrashAmount();
  if (_debug()) Log::info("CrashReporter: Crashes removed");
}

void CrashReporter::generateException() {
  if (!debugBuild()) {
    Log::warning("CrashReporter: generateException works in debug builds only");
    return;
  }
  // Nothing here catches it; it goes up to whoever called the method.
  throw std::runtime_error("Debug exception");
}

void CrashReporter::generateNativeCrash() { Log::error("Not Supported"); }
