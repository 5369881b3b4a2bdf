/*
 * Runs the parts of arcade play around the score. The starter loads the arcade level, counts
 * frames in update() until the level can start, and brings the earlier level back once the run has
 * ended. Within the run, the flip scorer turns the pet's flips into score events, and the displays
 * copy the totals of ArcadeScore into the game manager's results. At the exit those results must
 * be written before the panel's views read them, and the best score is read after the views have
 * refreshed.
 */
#include "gameplay/arcade/ArcadeMode.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "gameplay/arcade/ArcadeScore.h"
#include "gameplay/arcade/FlipCounter2D.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/records/GameplayRecords.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "physics/character/CharacterMain.h"
#include "ui/ModalDialogs.h"
#include "ui/PrefsViewer.h"

using engine::cat;

TW_REGISTER(ArcadeFlipScorer) {
  r.field("scoreEventId", &ArcadeFlipScorer::scoreEventId);
  r.field("flipResolutionAngle", &ArcadeFlipScorer::flipResolutionAngle);
  r.field("flipEventAngle", &ArcadeFlipScorer::flipEventAngle);
}

TW_REGISTER(ArcadeRunDisplays) {
  r.field("hudRoot", &ArcadeRunDisplays::hudRoot);
  r.field("resultPanel", &ArcadeRunDisplays::resultPanel);
  r.field("recordId", &ArcadeRunDisplays::recordId);
  r.field("runStarted", &ArcadeRunDisplays::runStarted);
}

TW_REGISTER(ArcadeModeStarter) {
  r.field("levelId", &ArcadeModeStarter::levelId);
  r.field("hideOnStart", &ArcadeModeStarter::hideOnStart);
  r.method("startArcade", &ArcadeModeStarter::startArcade);
  // runEnded() asks for this method by the same string, so the two must be renamed together.
  r.method("returnToSelectedLevel", &ArcadeModeStarter::returnToSelectedLevel);
}

// --- flips ----------------------------------------------------------------------------

void ArcadeFlipScorer::charactersCreated(bool) {
  // Dropped before the search for a pet, so that no listener on the former pet stays behind when
  // there is no new one.
  _flips.reset();
  CustomGameplayRunner* runner = CustomGameplayRunner::i();
  CharacterMain* pet = runner ? runner->player.get() : nullptr;
  if (!pet) return;
  FlipCounter2D* counter = pet->gameObject()->getComponent<FlipCounter2D>();
  // An existing counter is used again; a second one on the same pet would count beside it.
  if (!counter) counter = pet->gameObject()->addComponent<FlipCounter2D>();
  counter->flipResolutionAngle = flipResolutionAngle;
  counter->flipEventAngle = flipEventAngle;
  counter->reset();
  std::string id = scoreEventId;
  // The listener holds copies and a Ref, not this component, so a pet that is gone is noticed at
  // the flip. A changed scoreEventId takes effect with the next characters.
  engine::Ref<CharacterMain> flipper(pet);
  // A pet that has failed still tumbles until the run ends: those turns are no trick.
  _flips = counter->onFlipEvent.addListener([id, flipper](engine::GameObject*, float) {
    CharacterMain* p = flipper.get();
    if (!p || p->_currentState() != CharacterBase::State::PLAYING) return;
    if (ArcadeScore::hasInstance()) ArcadeScore::i()->reportScoreEvent(id);
  });
}

void ArcadeFlipScorer::gameplayEnded() {
  // The listener goes first: a flip after this point cannot open a new streak behind the one ended
  // here.
  _flips.reset();
  if (ArcadeScore::hasInstance()) ArcadeScore::i()->streakEnded();
}

// --- HUD and results ------------------------------------------------------------------

namespace {
void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

void ArcadeRunDisplays::gameplayStarted() {
  setActive(resultPanel, false);
  setActive(hudRoot, true);
  runStarted.invoke();
}

void ArcadeRunDisplays::writeScore() {
  GameManagerBase* game = GameManagerBase::i();
  // Without a score object the results are left as they are, with no zeros written.
  if (!game || !ArcadeScore::hasInstance()) return;
  ArcadeScore* score = ArcadeScore::i();
  game->gameplayResults.setInt(SCORE_KEY, score->currentTotalScore);
  game->gameplayResults.setInt(STREAK_KEY, score->longestStreak);
}

// Before the continue offer opens: its status line compares this score with the record.
void ArcadeRunDisplays::gameplayEnded() { writeScore(); }

void ArcadeRunDisplays::gameplayExit() {
  setActive(hudRoot, false);
  // Written a second time, over the values from gameplayEnded(), because a continued run may have
  // scored more since.
  writeScore();
  GameManagerBase* game = GameManagerBase::i();
  engine::GameObject* panel = resultPanel.get();
  if (!game || !panel) return;
  // The views check the records when they refresh: bound first, then shown (or refreshed
  // at once when the panel sits under a hidden screen or waits for another dialog; the run's
  // id keeps them from counting it twice when it shows).
  std::vector<PrefsViewer*> views = panel->getComponentsInChildren<PrefsViewer>(true);
  for (PrefsViewer* view : views) view->setParamizer(game->gameplayResults, nullptr);
  if (ModalDialogs::mustWait(panel)) {
    // Its turn comes before that of the record boxes its views open.
    engine::Ref<engine::GameObject> shown(panel);
    // The wait can outlast the panel, so the callback holds a Ref and checks it before showing.
    ModalDialogs::waitForTurn(panel, [shown] {
      if (engine::GameObject* p = shown.get()) p->setActive(true);
    });
    for (PrefsViewer* view : views) view->refresh();
  } else {
    panel->setActive(true);
    // The panel can be active itself and still be hidden by an inactive parent; its views are then
    // refreshed by hand.
    if (!panel->activeInHierarchy())
      for (PrefsViewer* view : views) view->refresh();
  }
  LevelManager* levels = LevelManager::i();
  Level* level = levels ? levels->ActiveLevel() : nullptr;
  float best = 0;
  // Comes after the refreshes above, since those put this run into the records. A record of 1250
  // is reported as the whole number 1250; without a record the key is not written.
  if (level && GameplayRecords::hasInstance() && GameplayRecords::i()->getLevelRecord(level->Id(), recordId, best))
    game->gameplayResults.setInt(BEST_KEY, int(best));
}

void ArcadeRunDisplays::gameplayCancelled() { setActive(hudRoot, false); }

// The HUD is a separate object and could otherwise stay on screen when this component goes in
// mid-run.
void ArcadeRunDisplays::onDestroy() { setActive(hudRoot, false); }

// --- the menu's arcade run ------------------------------------------------------------

void ArcadeModeStarter::hookManager() {
  GameManagerBase* game = GameManagerBase::i();
  // Remembers which manager has the listeners. Without this a second arcade run would add them
  // again; a different manager gets its own.
  if (!game || _hooked == game) return;
  _hooked = game;
  _exit = game->exitGameplayActions.addListener([this] { runEnded(); });
  _cancel = game->cancelGameplayActions.addListener([this] { runEnded(); });
}

void ArcadeModeStarter::startArcade() {
  GameManagerBase* game = GameManagerBase::i();
  LevelManager* levels = LevelManager::i();
  // Refuses while a run is on or an earlier press still waits for its level.
  if (!game || !levels || game->inGame || waiting()) return;
  Level* arcade = levels->GetLevelForId(levelId);
  if (!arcade) {
    engine::Log::error(cat("ArcadeModeStarter: no level '", levelId, "' in the level catalog"));
    return;
  }
  hookManager();
  setActive(hideOnStart, false);
  _ownRun = true;
  // Must be read before LoadLevel(), which selects the arcade level. When that level is selected
  // already, the id noted earlier is kept.
  Level* before = levels->GetSelectedOrDefaultLevel();
  if (before && before != arcade) _returnTo = before->Id();
  // An arcade level that is loaded and active, with no other load queued, is used as it stands.
  if (!(levels->LevelLoaded() && levels->ActiveLevel() == arcade && !levels->hasQueuedLoad())) levels->LoadLevel(arcade);
  // Zero or more means waiting, and update() takes over from here.
  _waitFrames = 0;
}

void ArcadeModeStarter::update() {
  if (_waitFrames < 0) return;
  GameManagerBase* game = GameManagerBase::i();
  LevelManager* levels = LevelManager::i();
  if (!game || !levels) {
    _waitFrames = -1;
    return;
  }
  Level* active = levels->ActiveLevel();
  const bool loaded = levels->LevelLoaded() && !levels->hasQueuedLoad() && active && active->Id() == levelId;
  if (!loaded) {
    // Not loaded with an empty queue means that the load failed; any other unfinished state is
    // given more frames.
    if (levels->State() == LevelManager::LoadState::LevelNotLoaded && !levels->hasQueuedLoad()) {
      engine::Log::error(cat("ArcadeModeStarter: level ", levelId, " did not load"));
      _waitFrames = -1;
      returnToSelectedLevel();
    }
    return;
  }
  // The level's objects start in the frame after its load.
  if (++_waitFrames < 2) return;
  // The first frame that finds the level loaded counts to 1 and returns, the second counts to 2
  // and gets here. The wait is closed before the start, so a refused start is not tried again.
  _waitFrames = -1;
  if (!game->startGameplay()) returnToSelectedLevel();
}

void ArcadeModeStarter::runEnded() {
  LevelManager* levels = LevelManager::i();
  Level* active = levels ? levels->ActiveLevel() : nullptr;
  // The listeners stay for later runs, so every run's end arrives here; those this starter did not
  // begin, or in another level, are ignored.
  if (!_ownRun || !active || active->Id() != levelId) return;
  // After the exit's own actions: the next frame.
  invoke("returnToSelectedLevel", 0);
}

void ArcadeModeStarter::returnToSelectedLevel() {
  _ownRun = false;
  LevelManager* levels = LevelManager::i();
  if (!levels) return;
  Level* back = _returnTo.empty() ? nullptr : levels->GetLevelForId(_returnTo);
  // Cleared once used, so that a repeated call finds nothing to load.
  _returnTo.clear();
  if (!back || back->Id() == levelId) return;
  engine::Log::info(cat("ArcadeModeStarter: back to level ", back->Id()));
  levels->LoadLevel(back);
}
