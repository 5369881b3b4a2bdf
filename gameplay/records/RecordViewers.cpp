/*
 * Puts stored records and fresh results on screen as text. The two plain viewers look up a value
 * or a passed level and hand the outcome to showBest, which sets the text or hides the holder;
 * they refresh on start and, when updateOnEnable is set, on later enables. The third viewer starts
 * from a run's results, lets GameplayRecords judge them, and then drives the text, the new-record
 * badge and a delayed sound itself. It remembers the id of the results it handled last, so that
 * repeated refreshes do not compete the same run twice.
 */
#include "gameplay/records/RecordViewers.h"

#include "audio/SoundFXManager.h"
#include "economy/tiles/InventoryItemListing.h"
#include "engine/reflect/Registry.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/levels/LevelSelectionItem.h"
#include "ui/tutorial/Tutorials.h"

TW_REGISTER(RecordViewer) {
  r.field("valueType", &RecordViewer::valueType);
  r.field("recordId", &RecordViewer::recordId);
  r.field("bestDisplayRoot", &RecordViewer::bestDisplayRoot);
  r.field("bestDisplay", &RecordViewer::bestDisplay);
  r.field("levelBased", &RecordViewer::levelBased);
  r.field("infiniteMode", &RecordViewer::infiniteMode);
  r.field("levelId", &RecordViewer::levelId);
  r.field("getLevelIdFromItemListing", &RecordViewer::getLevelIdFromItemListing);
  r.field("doesNotHaveOneText", &RecordViewer::doesNotHaveOneText);
  r.field("updateOnEnable", &RecordViewer::updateOnEnable);
  r.method("update", &RecordViewer::refresh);
}

TW_REGISTER(LevelRecordViewer) {
  r.field("bestDisplayRoot", &LevelRecordViewer::bestDisplayRoot);
  r.field("bestDisplay", &LevelRecordViewer::bestDisplay);
  r.field("doesNotHaveOneText", &LevelRecordViewer::doesNotHaveOneText);
  r.field("getLevelFromLevelSelectionItem", &LevelRecordViewer::getLevelFromLevelSelectionItem);
  r.field("updateOnEnable", &LevelRecordViewer::updateOnEnable);
  r.method("update", &LevelRecordViewer::refresh);
}

TW_REGISTER(PrefsRecordViewerPercentageResultSoundFx) {
  r.field("id", &PrefsRecordViewerPercentageResultSoundFx::id);
  r.field("maxPercentage", &PrefsRecordViewerPercentageResultSoundFx::maxPercentage);
}

TW_REGISTER(PrefsRecordViewer) {
  r.field("compareMode", &PrefsRecordViewer::compareMode);
  r.field("valueType", &PrefsRecordViewer::valueType);
  r.field("recordId", &PrefsRecordViewer::recordId);
  r.field("recordDisplay", &PrefsRecordViewer::recordDisplay);
  r.field("bestDisplayRoot", &PrefsRecordViewer::bestDisplayRoot);
  r.field("bestDisplay", &PrefsRecordViewer::bestDisplay);
  r.field("levelBased", &PrefsRecordViewer::levelBased);
  r.field("onRecordSoundFX", &PrefsRecordViewer::onRecordSoundFX);
  r.field("percentageSounds", &PrefsRecordViewer::percentageSounds);
  r.field("soundFXDelay", &PrefsRecordViewer::soundFXDelay);
  r.field("lastUpdateUniqueId", &PrefsRecordViewer::lastUpdateUniqueId).notScene();
}

namespace {
// An empty string stands for no manager, no loaded level and no active level alike; callers test
// for it before asking for a level record.
std::string activeLevelId() {
  LevelManager* levels = LevelManager::i();
  Level* active = levels && levels->LevelLoaded() ? levels->ActiveLevel() : nullptr;
  return active ? active->Id() : std::string();
}

// Shows the best value, or the no-record text, or hides the holder when there is none.
void showBest(engine::GameObject* root, engine::Text* text, bool has, const std::string& shown,
              const std::string& none) {
  // Turned on first, so a holder hidden by an earlier refresh comes back once there is something
  // to show.
  if (root) root->setActive(true);
  if (has) {
    if (text) text->setText(shown);
  } else if (none.empty()) {
    // An empty no-record text is the scene's way to ask for a hidden holder instead of a
    // placeholder.
    if (root) root->setActive(false);
  } else if (text) {
    text->setText(none);
  }
}
}  // namespace

void RecordViewer::start() {
  refresh();
  // Set after the first refresh: an enable that comes before start finds it false and leaves the
  // first refresh to start.
  started = true;
}

void RecordViewer::onEnable() {
  if (started && updateOnEnable) refresh();
}

std::string RecordViewer::levelIdToShow() const {
  // With the flag off, no tile above, or a tile without an item, the active level is used. Once
  // the tile has an item its id is returned as it is, so an empty one means no record, not the
  // active level.
  if (getLevelIdFromItemListing)
    if (auto* tile = gameObject()->getComponentInParent<InventoryItemListing>())
      if (tile->_item()) return tile->_item()->_idOrEmpty();
  return activeLevelId();
}

void RecordViewer::refresh() {
  GameplayRecords* records = GameplayRecords::i();
  if (!records) return;
  float record = 0;
  bool has = false;
  // A level-based viewer in a scene without a LevelManager falls back to the general record. With
  // a manager but no level id, it shows the no-record text.
  if (levelBased && LevelManager::i()) {
    const std::string id = levelIdToShow();
    has = !id.empty() && records->getLevelRecord(id, recordId, record);
  } else {
    has = records->getGeneralRecord(recordId, record);
  }
  // The value is formatted only when one was found; otherwise record is still 0, and showBest
  // ignores the empty string.
  showBest(bestDisplayRoot.get(), bestDisplay.get(), has, has ? records->format(record, recordId) : std::string(),
           doesNotHaveOneText);
}

void LevelRecordViewer::start() {
  refresh();
  started = true;
}

void LevelRecordViewer::onEnable() {
  if (started && updateOnEnable) refresh();
}

void LevelRecordViewer::refresh() {
  LevelManager* levels = LevelManager::i();
  Level* level = levels && levels->LevelLoaded() ? levels->ActiveLevel() : nullptr;
  // The entry's level replaces the active one only if the entry really has one; otherwise the
  // choice made above stands.
  if (getLevelFromLevelSelectionItem)
    if (auto* entry = gameObject()->getComponentInParent<LevelSelectionItem>())
      if (Level* listed = entry->level()) level = listed;
  const bool passed = level && level->State() == LevelState::PASSED;
  GameplayRecords* records = GameplayRecords::i();
  // The text for a passed level is a formatted zero, or a plain "0" without GameplayRecords; no
  // stored value is read here.
  showBest(bestDisplayRoot.get(), bestDisplay.get(), passed, records ? records->format(0) : std::string("0"),
           doesNotHaveOneText);
}

void PrefsRecordViewer::refresh() {
  const JSONParamizerStatic* results = getValidParamizerForKey();
  if (!results) return;
  const std::string unique = results->getString("uniqueId", "");
  // Results already handled are skipped, which keeps the display and _lastWasRecord from the first
  // time. Results without an id cannot be told apart, so they are handled at every refresh.
  if (!unique.empty() && unique == lastUpdateUniqueId) return;
  lastUpdateUniqueId = unique;
  const std::string level = activeLevelId();
  if (levelBased && level.empty()) return;
  // Read with the getter that matches valueType; a value outside the enum counts as 0.
  const float value = valueType == ValueType::Int ? float(results->getInt(key))
                      : valueType == ValueType::Float ? results->getFloat(key)
                                                      : 0.0f;
  GameplayRecords* records = GameplayRecords::i();
  if (!records) return;
  const bool isRecord = levelBased ? records->hasNewLevelRecord(level, recordId, value, compareMode)
                                   : records->hasNewRecord(recordId, value, compareMode);
  // Kept before the display is looked up, so lastWasRecord() answers correctly even when there is
  // no bestDisplayRoot.
  _lastWasRecord = isRecord;
  // No record sound over a tutorial page.
  const bool tutorial = Tutorials::hasInstance() && Tutorials::i()->isAnyPagesActive();
  engine::GameObject* root = bestDisplayRoot.get();
  if (!root) return;
  root->setActive(true);
  if (engine::GameObject* badge = recordDisplay.get()) badge->setActive(isRecord);
  SoundFXManager* sounds = SoundFXManager::hasInstance() ? SoundFXManager::i() : nullptr;
  // A new record shows the run's own value and returns, so the percentage sounds below never add
  // to the record sound.
  if (isRecord) {
    if (engine::Text* t = bestDisplay.get()) t->setText(records->format(value, recordId));
    if (!tutorial && sounds && !onRecordSoundFX.empty()) sounds->delayedPlay(onRecordSoundFX, soundFXDelay);
    return;
  }
  float record = 0;
  const bool has = levelBased ? records->getLevelRecord(level, recordId, record)
                              : records->getGeneralRecord(recordId, record);
  // Without a stored record the holder turned on above is hidden again.
  root->setActive(has);
  if (has)
    if (engine::Text* t = bestDisplay.get()) t->setText(records->format(record, recordId));
  if (percentageSounds.empty()) return;
  // The share of the record that the run reached: 45 against a record of 50 gives 0.9. The 2.0
  // used without a record lies above the limit and so ends the refresh below.
  const float percentage = has ? value / record : 2.0f;
  // Written as a negation so that NaN, from a value of 0 against a record of 0, is turned away as
  // well.
  if (!(percentage <= 1.0f)) return;
  // The first entry whose maxPercentage is not below the share wins, so the list must be in
  // ascending order. With limits 0.5, 0.95 and 1, a share of 0.9 picks the second. The search
  // stops there even if that entry has no sound id or a tutorial keeps it silent.
  for (const PercentageResultSoundFx& s : percentageSounds)
    if (s.maxPercentage >= percentage) {
      if (!tutorial && sounds && !s.id.empty()) sounds->delayedPlay(s.id, soundFXDelay);
      break;
    }
}
