/*
 * Turns stored switches into engine settings: quality level, frame rate, physics iterations,
 * camera path, recording flags and mixer volumes. awake loads the mixer, takes its volumes as the
 * defaults and fills in missing preferences, but applies nothing. computeSettings does that and
 * needs awake to have run, since it restores volumes from those defaults. Of the methods that
 * store a switch, only changeToLowQuality applies it at once. The debug actions pass debugAllowed
 * before they reach the contracts.
 */
#include "ui/SettingsManager.h"

#include "contracts/DebugActions.h"
#include "contracts/Economy.h"
#include "contracts/Installed.h"
#include "contracts/Run.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneBuilder.h"
#include "framework/core/Version.h"
#include "services/AndroidTools.h"
#include "ui/ToggleButton.h"

TW_REGISTER(SettingsManager) {
  r.field("audioMixer", &SettingsManager::audioMixer);
  r.field("uiCamera", &SettingsManager::uiCamera);
  r.field("fpsTarget", &SettingsManager::fpsTarget);
  r.field("vertexLitUIOnLQ", &SettingsManager::vertexLitUIOnLQ);
  r.field("announcerDefaultVolume", &SettingsManager::announcerDefaultVolume);
  r.field("menuMusicDefaultVolume", &SettingsManager::menuMusicDefaultVolume);
  r.field("gameMusicDefaultVolume", &SettingsManager::gameMusicDefaultVolume);
  r.field("gameSoundFXDefaultVolume", &SettingsManager::gameSoundFXDefaultVolume);
  r.field("menuSoundFXDefaultVolume", &SettingsManager::menuSoundFXDefaultVolume);
  r.field("safeModeSet", &SettingsManager::safeModeSet);
  r.field("highQualityMinCoresForAndroid", &SettingsManager::highQualityMinCoresForAndroid);
  r.field("autoToggleRecordingOnceOffWithAndroid", &SettingsManager::autoToggleRecordingOnceOffWithAndroid);
  r.field("autoToggleRecordingOffWithAndroid", &SettingsManager::autoToggleRecordingOffWithAndroid);
  r.field("safeModeInfoMessage", &SettingsManager::safeModeInfoMessage);
  r.field("askToChangeToLowQualityMessage", &SettingsManager::askToChangeToLowQualityMessage);
  r.method("computeSettings", &SettingsManager::computeSettings);
  r.method("setAfterLoadingLevel", &SettingsManager::setAfterLoadingLevel);
  r.method("setSafeMode", &SettingsManager::setSafeMode);
  r.method("toggleRecordingOff", &SettingsManager::toggleRecordingOff);
  r.method("changeToLowQuality", &SettingsManager::changeToLowQuality);
  r.method("askToChangeToLowQualityIfNeeded", &SettingsManager::askToChangeToLowQualityIfNeeded);
  r.method("debugAddCoins", &SettingsManager::debugAddCoins);
  r.method("debugAddHardCurrency", &SettingsManager::debugAddHardCurrency);
  r.method("debugAddStars", &SettingsManager::debugAddStars);
  r.method("debugSetNormalLeveledValues", &SettingsManager::debugSetNormalLeveledValues);
  r.method("debugSetMaxLeveledValues", &SettingsManager::debugSetMaxLeveledValues);
  r.method("debugSetMinLeveledValues", &SettingsManager::debugSetMinLeveledValues);
  r.method("debugSetFreeLeveledValues", &SettingsManager::debugSetFreeLeveledValues);
}

namespace {

// The debug gifts: an amount of the run's soft or hard currency, with its marks.
void grantPrimaryCurrency(bool hard, float amount) {
  contracts::Run* run = contracts::get<contracts::Run>();
  contracts::Economy* economy = contracts::get<contracts::Economy>();
  Commodity* currency = run ? run->primaryCurrency(hard) : nullptr;
  // Either contract, or the currency itself, may be absent; the gift is then dropped silently.
  if (currency && economy) economy->grant(*currency, amount);
}
constexpr const char* highDetailKey = "SETTING_HIGHDETAIL";
constexpr const char* recordKey = "SETTING_RECORD";
constexpr const char* recordOnceKey = "AutoToggleRecordingOnceOffWithAndroid";

float readVolume(const char* parameter) {
  float v = 0;
  // A missing parameter costs only a warning: the caller still gets a number and awake goes on.
  if (!engine::AudioMixer::main().getFloat(parameter, v))
    engine::Log::warning(engine::cat("SettingsManager: the mixer has no parameter ", parameter));
  return v;
}

// Switching off overwrites the group's level, so the way back is the start value passed in, not
// anything read from the mixer at that moment.
void setVolume(const char* parameter, bool on, float start) {
  engine::AudioMixer::main().setFloat(parameter, on ? start : SettingsManager::offVolume);
}
}  // namespace

void SettingsManager::awake() {
  loadAudioMixer();
  // Must follow the load, which brings the file's volumes into the mixer. The values read here
  // replace those the scene gave these fields, and computeSettings later returns to them.
  readDefaultVolumes();
  // A choice already stored is kept; the device test decides only while the key is missing.
  if (!engine::Prefs::hasKey(highDetailKey)) ToggleButton::setValue(highDetailKey, getDefaultHighQualityValue());
  if (!engine::Prefs::hasKey(recordKey)) ToggleButton::setValue(recordKey, getDefaultRecordValue());
  // The 1 stored below keeps this block from running again for as long as the preferences last. No
  // platform is tested here: the flag works wherever it is set.
  if (autoToggleRecordingOnceOffWithAndroid && engine::Prefs::getInt(recordOnceKey, 0) == 0) {
    ToggleButton::setValue(recordKey, false);
    engine::Prefs::setInt(recordOnceKey, 1);
  }
  if (autoToggleRecordingOffWithAndroid) ToggleButton::setValue(recordKey, false);
  // Recording starts off in every run.
  ToggleButton::setValue(recordKey, false);
}

void SettingsManager::start() {
  if (!safeModeSet) return;
  // Cleared before the message opens, so the same switch to safe mode is not announced twice.
  safeModeSet = false;
  safeModeInfoMessage.open();
}

void SettingsManager::loadAudioMixer() {
  // Without a file name the default volumes come from whatever the main mixer already holds.
  if (audioMixer.empty()) return;
  // Read afresh even when loaded before: after a reload of the scene the defaults must be the
  // file's volumes, not the -800 of a group that was switched off.
  std::string error;
  auto doc = engine::SceneBuilder::readJSON(audioMixer, error);
  // A file that cannot be read and a mixer that rejects its contents both end in the one log line
  // below, with the error text passed to both steps.
  if (doc && engine::AudioMixer::main().loadJSON(*doc, error)) return;
  engine::Log::error(engine::cat("SettingsManager: cannot load the mixer ", audioMixer, ": ", error));
}

void SettingsManager::readDefaultVolumes() {
  announcerDefaultVolume = readVolume("AnnouncerVolume");
  menuMusicDefaultVolume = readVolume("MenuMusicVolume");
  gameMusicDefaultVolume = readVolume("GameMusicVolume");
  gameSoundFXDefaultVolume = readVolume("GameFXVolume");
  menuSoundFXDefaultVolume = readVolume("MenuFXVolume");
}

bool SettingsManager::getDefaultHighQualityValue() const {
  return AndroidTools::isFastDevice(highQualityMinCoresForAndroid, 2500);
}

void SettingsManager::computeSettings() {
  const bool high = ToggleButton::isToggled(highDetailKey, true);
  // Only the two ends of the scale are used: with 6 levels, high detail picks level 5 and low
  // detail level 0.
  engine::QualitySettings::setQualityLevel(high ? engine::QualitySettings::levelCount() - 1 : 0);
  engine::Physics2D::setVelocityIterations(32);
  engine::Physics2D::setPositionIterations(16);
  // Low detail without vertexLitUIOnLQ leaves the camera's path as it is, while high detail always
  // writes it, which undoes an earlier VertexLit.
  if (auto* cam = uiCamera.get()) {
    if (high) cam->renderingPath = engine::RenderingPath::UsePlayerSettings;
    else if (vertexLitUIOnLQ) cam->renderingPath = engine::RenderingPath::VertexLit;
  }
  // Low detail runs at twice the target: the game's choice, kept as it is.
  engine::Time::setTargetFrameRate(high ? fpsTarget : 2 * fpsTarget);
  DISABLE_TEXTURE_SHEETS = !high;
  const bool record = ToggleButton::isToggled(recordKey, true);
  // One switch drives both flags in the opposite sense: recording on clears both, recording off
  // sets both.
  disableRecording = !record;
  disableUserActions = !record;

  setVolume("AnnouncerVolume", ToggleButton::isToggled("SETTING_ANNOUNCER", true), announcerDefaultVolume);
  // One switch governs the game and menu effects together, and the music switch below does the
  // same for its two groups; only the announcer has a switch to itself.
  const bool fx = ToggleButton::isToggled("SETTING_SOUNDFX", true);
  setVolume("GameFXVolume", fx, gameSoundFXDefaultVolume);
  setVolume("MenuFXVolume", fx, menuSoundFXDefaultVolume);
  const bool music = ToggleButton::isToggled("SETTING_MUSIC", true);
  setVolume("MenuMusicVolume", music, menuMusicDefaultVolume);
  setVolume("GameMusicVolume", music, gameMusicDefaultVolume);
}

void SettingsManager::setAfterLoadingLevel() {
  // Without the flag the render mode is left alone; with it both qualities write a mode, so going
  // back to high detail restores Auto.
  if (!vertexLitUIOnLQ) return;
  const bool high = ToggleButton::isToggled(highDetailKey, true);
  if (auto* light = uiCamera.get())
    light->lightRenderMode = high ? engine::LightRenderMode::Auto : engine::LightRenderMode::ForceVertex;
}

// Does nothing when recording is already off, so no message is prepared then. Otherwise it only
// stores the change: disableRecording and disableUserActions follow at the next computeSettings,
// and start opens the message if it runs after this.
void SettingsManager::setSafeMode() {
  if (!ToggleButton::isToggled(recordKey, false)) return;
  ToggleButton::setValue(recordKey, false);
  safeModeSet = true;
}

void SettingsManager::toggleRecordingOff() { ToggleButton::setValue(recordKey, false); }

void SettingsManager::changeToLowQuality() {
  // Stored first, because computeSettings reads the switch back from the preferences.
  ToggleButton::setValue(highDetailKey, false);
  computeSettings();
}

void SettingsManager::askToChangeToLowQualityIfNeeded() {
  // Low detail has nothing further to give up, so the question is skipped.
  if (!ToggleButton::isToggled(highDetailKey, false)) return;
  // A question the scene left unanswered still reaches this manager.
  auto& callback = askToChangeToLowQualityMessage.readyCallback;
  // The manager's own handler is installed only when no listener exists, neither one added in code
  // nor one bound in the scene, so an existing handler stays in charge of the answer.
  if (!callback || (callback->listenerCount() == 0 && callback->persistent.empty())) {
    // The answer may come after this manager is gone, so the handler holds a Ref and checks it
    // instead of capturing the bare pointer.
    engine::Ref<SettingsManager> self(this);
    askToChangeToLowQualityMessage.setCallback([self](MessageBox::Result r) {
      if (SettingsManager* s = self.get()) s->lowQualityAnswer(r);
    });
  }
  askToChangeToLowQualityMessage.open();
}

void SettingsManager::lowQualityAnswer(MessageBox::Result result) {
  // Any other answer leaves the quality and the stored switch unchanged.
  if (result == MessageBox::Result::OK) changeToLowQuality();
}

bool SettingsManager::debugAllowed(const char* action) {
  // A scene binding in a player's build must not hand out coins or stars.
  if (Version::debugToolsAllowed()) return true;
  engine::Log::warning(engine::cat("SettingsManager: ", action, " is a debug action; refused in this build"));
  return false;
}

// Like the other debug actions, this passes its own name to debugAllowed, so a refusal in the log
// tells which one was called.
void SettingsManager::debugAddCoins() {
  if (!debugAllowed("debugAddCoins")) return;
  grantPrimaryCurrency(false, 100);
}

void SettingsManager::debugAddHardCurrency() {
  if (!debugAllowed("debugAddHardCurrency")) return;
  grantPrimaryCurrency(true, 1);
}

void SettingsManager::debugAddStars() {
  if (!debugAllowed("debugAddStars")) return;
  if (auto* levels = contracts::get<contracts::DebugActions>()) levels->addStarToFirstUnfinishedLevel();
}

namespace {
// An absent contract is logged with the action's name, so a call that had nothing to act on can be
// told from one that debugAllowed refused.
void forceLeveledValues(const char* action, contracts::DebugActions::LeveledValues answer) {
  if (auto* debug = contracts::get<contracts::DebugActions>()) debug->forceLeveledValues(answer);
  else engine::Log::warning(engine::cat("SettingsManager: ", action, " has no upgrades to force"));
}
}  // namespace

void SettingsManager::debugSetNormalLeveledValues() {
  if (!debugAllowed("debugSetNormalLeveledValues")) return;
  forceLeveledValues("debugSetNormalLeveledValues", contracts::DebugActions::LeveledValues::NORMAL);
}

void SettingsManager::debugSetMaxLeveledValues() {
  if (!debugAllowed("debugSetMaxLeveledValues")) return;
  forceLeveledValues("debugSetMaxLeveledValues", contracts::DebugActions::LeveledValues::MAX);
}

void SettingsManager::debugSetMinLeveledValues() {
  if (!debugAllowed("debugSetMinLeveledValues")) return;
  forceLeveledValues("debugSetMinLeveledValues", contracts::DebugActions::LeveledValues::MIN);
}

// Free upgrades have a call of their own instead of going through forceLeveledValues, so without
// the contract this ends with no warning.
void SettingsManager::debugSetFreeLeveledValues() {
  if (!debugAllowed("debugSetFreeLeveledValues")) return;
  if (auto* debug = contracts::get<contracts::DebugActions>()) debug->makeUpgradesFree();
}
