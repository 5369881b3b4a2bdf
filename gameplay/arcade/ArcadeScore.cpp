/*
 * Keeps the arcade score and the streak that multiplies it. A reported event is looked up by its
 * id, lengthens or shortens the streak, and is then turned into points with the factor for the new
 * length; total, popup and replay highlight follow from those points. The list of streak events is
 * the shared state: its size picks the factor, the sound's pitch step and the longest streak.
 * awake() must run before the first report, because it fills the table that reports are looked up
 * in.
 */
#include "gameplay/arcade/ArcadeScore.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundFXModifierRisingPitch.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "gameplay/replay/ReplayRecorder.h"
#include "ui/CountingText.h"
#include "ui/tutorial/Tutorials.h"

using engine::cat;

TW_REGISTER(ArcadeScoreEvent) {
  r.field("id", &ArcadeScoreEvent::id);
  r.field("points", &ArcadeScoreEvent::points);
  r.field("message", &ArcadeScoreEvent::message);
}

TW_REGISTER(ArcadeScore) {
  r.field("events", &ArcadeScore::events);
  r.field("scoreDisplayRoot", &ArcadeScore::scoreDisplayRoot);
  r.field("streakEndedRoot", &ArcadeScore::streakEndedRoot);
  r.field("streakDeclineInfoRoot", &ArcadeScore::streakDeclineInfoRoot);
  r.field("streakDeclineInfo", &ArcadeScore::streakDeclineInfo);
  r.field("scoreAmountText", &ArcadeScore::scoreAmountText);
  r.field("scoreMessageText", &ArcadeScore::scoreMessageText);
  r.field("scoreStreakText", &ArcadeScore::scoreStreakText);
  r.field("totalScoreDisplay", &ArcadeScore::totalScoreDisplay);
  r.field("useStreaks", &ArcadeScore::useStreaks);
  r.field("noDuplicateEventsInStreak", &ArcadeScore::noDuplicateEventsInStreak);
  r.field("streakMultipliers", &ArcadeScore::streakMultipliers);
  r.field("hideDeclineStreakInfoForEvent", &ArcadeScore::hideDeclineStreakInfoForEvent);
  r.field("scoreAmountTemplate", &ArcadeScore::scoreAmountTemplate);
  r.field("scoreMessageTemplate", &ArcadeScore::scoreMessageTemplate);
  r.field("streakTemplate", &ArcadeScore::streakTemplate);
  r.field("streakSoundFXModifier", &ArcadeScore::streakSoundFXModifier);
  r.field("showDuringTutorials", &ArcadeScore::showDuringTutorials);
  r.field("debug", &ArcadeScore::debug);
  // Values that play writes, not settings: startGameplay() sets both back to zero.
  r.field("currentTotalScore", &ArcadeScore::currentTotalScore).notScene();
  r.field("longestStreak", &ArcadeScore::longestStreak).notScene();
  r.field("streakAdvancedCallback", &ArcadeScore::streakAdvancedCallback);
  r.field("streakDeclinedCallback", &ArcadeScore::streakDeclinedCallback);
  r.field("streakResetedCallback", &ArcadeScore::streakResetedCallback);
  // The cast picks the overload that takes just the id, since the name alone would be ambiguous.
  r.method("reportScoreEvent", static_cast<void (ArcadeScore::*)(const std::string&)>(&ArcadeScore::reportScoreEvent));
  r.method("streakEnded", &ArcadeScore::streakEnded);
  r.method("declineStreak", &ArcadeScore::declineStreak);
  r.method("hideDisplays", &ArcadeScore::hideDisplays);
  r.method("startGameplay", &ArcadeScore::startGameplay);
}

void ArcadeScore::awake() {
  show(scoreDisplayRoot.get(), false);
  show(streakEndedRoot.get(), false);
  show(streakDeclineInfoRoot.get(), false);
  eventsList.clear();
  // Later entries overwrite earlier ones with the same id: two of 10 and 20 points leave 20.
  // Changes made to `events` after this are not seen.
  for (const ScoreEvent& e : events) eventsList[e.id] = e;
  streakResetedCallback.invoke();
}

void ArcadeScore::startGameplay() {
  currentTotalScore = 0;
  longestStreak = 0;
  show(scoreDisplayRoot.get(), false);
  show(streakEndedRoot.get(), false);
  show(streakDeclineInfoRoot.get(), false);
  // Put straight to 0, so the display does not count down from the last run's total.
  if (CountingText* total = totalScoreDisplay.get()) total->setImmediately(0);
}

void ArcadeScore::reportScoreEvent(const std::string& id, float multiplier, int customPoints,
                                   const std::string& customMessage) {
  auto it = eventsList.find(id);
  // An unknown id leaves score and streak untouched.
  if (it == eventsList.end()) {
    engine::Log::warning(cat("Score event with id ", id, " not found!"));
    return;
  }
  const ScoreEvent& event = it->second;
  if (useStreaks) {
    if (!lastEvent.empty() && lastEvent == event.id) {
      // The first report of an id sets the count to 0, the second in a row makes it 1 and leaves
      // the streak alone, the third makes it 2 and shortens it, as does each one after that.
      // Repeats still earn points.
      if (++amountOfSameEventsReported >= 2)
        declineStreak(event.id == hideDeclineStreakInfoForEvent ? std::string() : std::string(DECLINE_ADVICE));
    } else {
      // Added before the points are worked out, so the new event already counts towards its own
      // factor.
      streakEvents.push_back(event.id);
      streakAdvancedCallback.invoke();
      amountOfSameEventsReported = 0;
    }
  }
  const std::string& message = customMessage.empty() ? event.message : customMessage;
  // Custom points of 0 or less mean the event's own points. Custom points skip the multiplier,
  // though the streak factor still applies to them.
  addScore(customPoints > 0 ? customPoints : event.points, message, multiplier, customPoints > 0);
  lastEvent = event.id;
}

float ArcadeScore::streakFactor() const {
  if (!useStreaks || streakMultipliers.empty()) return 1.0f;
  // The first event uses the first factor, and a streak longer than the list keeps the last. With
  // factors 1, 1.5 and 2, two events give 1.5 and five give 2. Declines can empty the streak,
  // which gives index -1, raised to 0 below.
  int at = std::min(int(streakMultipliers.size()) - 1, int(streakEvents.size()) - 1);
  return streakMultipliers[size_t(std::max(at, 0))];
}

namespace {
// A popup waits while a tutorial page is up (unless asked to show over it).
bool tutorialPageActive() { return Tutorials::hasInstance() && Tutorials::i()->isAnyPagesActive(); }
// The multiplier in its shortest decimal form: 2 -> "2", 1.5 -> "1.5".
std::string shortest(float v) { return cat(v); }
// Points of a scene's factors, however large: never beyond an int, none for no number.
int wholePoints(double v) {
  // Tested first because a NaN would pass through the clamp, and converting it to int is
  // undefined.
  if (std::isnan(v)) return 0;
  return int(std::clamp(std::floor(v), -2147483648.0, 2147483647.0));
}
}  // namespace

void ArcadeScore::addScore(int amount, const std::string& message, float multiplier, bool fixedPoints) {
  const float f = streakFactor();
  float scaled = float(amount);
  if (useStreaks) {
    // Rounded down before the multiplier is applied: 25 points at factor 1.5 make 37, and a
    // multiplier of 2 then gives 74, not 75.
    scaled = std::floor(f * scaled);
    if (SoundFXModifierRisingPitch* pitch = streakSoundFXModifier.get()) pitch->setStep(int(streakEvents.size()));
  }
  const int points = fixedPoints ? wholePoints(scaled) : wholePoints(scaled * multiplier);
  _lastPoints = points;
  // Added as doubles, so a sum beyond the int range is held at the limit instead of overflowing.
  currentTotalScore = wholePoints(double(currentTotalScore) + points);
  if (CountingText* total = totalScoreDisplay.get()) total->set(float(currentTotalScore), -1);
  engine::GameObject* popup = scoreDisplayRoot.get();
  // Turned off first, so that showing it below is a new activation even when the last popup is
  // still up.
  if (popup && popup->activeSelf()) popup->setActive(false);
  if (engine::Text* t = scoreAmountText.get())
    t->setText(scoreAmountTemplate.empty() ? cat(points)
                                           : StringTemplate::fill(scoreAmountTemplate, "amount", cat(points)));
  std::string shown = scoreMessageTemplate.empty() ? message : StringTemplate::fill(scoreMessageTemplate, "message", message);
  // A multiplier of 2 turns "Flip" into "2xFlip".
  if (multiplier != 1.0f) shown = cat(shortest(multiplier), "x", shown);
  if (engine::Text* t = scoreMessageText.get()) t->setText(shown);
  if (useStreaks)
    if (engine::Text* t = scoreStreakText.get()) {
      // The bonus in steps of 5 percent, rounded down: 1.5 gives 10 steps, shown as 50. The small
      // addition makes up for float error: 1.15 comes out just under 3 steps and would otherwise
      // show 10 instead of 15. A factor of 1 gives 0 and hides the text.
      const int q = wholePoints((f - 1.0f) * 100.0f / 5.0f + 1e-4f);
      t->gameObject()->setActive(q != 0);
      if (q != 0)
        t->setText(streakTemplate.empty() ? cat(int64_t(q) * 5) : StringTemplate::fill(streakTemplate, "percent", cat(int64_t(q) * 5)));
    }
  if (showDuringTutorials || !tutorialPageActive()) show(popup, true);
  if (ReplayRecorder::hasInstance()) ReplayRecorder::i()->markHilight(points);
  if (debug) engine::Log::info(cat("Added ", message, " +", points, " streak ", streakEvents.size()));
}

void ArcadeScore::streakEnded() {
  // A second call for the same streak stops here, so the reset callback is raised once.
  if (streakEvents.empty()) return;
  // Taken before the list is cleared. The length at the end counts, after any declines: five
  // events and two declines give 3.
  longestStreak = std::max(longestStreak, int(streakEvents.size()));
  streakEvents.clear();
  // With no last event, the next report opens a new streak even if it repeats the id that closed
  // this one.
  lastEvent.clear();
  streakResetedCallback.invoke();
  if (showDuringTutorials || !tutorialPageActive()) show(streakEndedRoot.get(), true);
  show(scoreDisplayRoot.get(), false);
  if (debug) engine::Log::info("Streak ended");
}

void ArcadeScore::declineStreak(const std::string& info) {
  // Empty advice still shortens the streak below, just without a notice.
  if (!info.empty() && streakDeclineInfoRoot) {
    if (engine::Text* t = streakDeclineInfo.get()) t->setText(info);
    streakDeclineInfoRoot->setActive(true);
  }
  if (!streakEvents.empty()) {
    // Drops the newest event, which lowers the factor for the points added next; an empty streak
    // stays empty and raises no callback.
    streakEvents.pop_back();
    streakDeclinedCallback.invoke();
  }
}

bool ArcadeScore::isEventInStreak(const std::string& id) const {
  // An event that a decline took off the list no longer counts as part of the streak.
  for (const std::string& e : streakEvents)
    if (e == id) return true;
  return false;
}

// Leaves the decline advice as it is.
void ArcadeScore::hideDisplays() {
  show(scoreDisplayRoot.get(), false);
  show(streakEndedRoot.get(), false);
}
