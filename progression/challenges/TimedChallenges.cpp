/*
 * Draws the set of challenges, keeps it in the store and moves each mission from OPEN through
 * COMPLETED to REWARDED. The update poll asks the gate for access and draws a set, while awake
 * restores the stored one. Run results enter through checkAllCompletions, which completes missions
 * and, depending on autoClaimRewards, pays them or leaves them for a claim. Skips, the final
 * reward and the seen flag share one stored object with the missions, so writing a fresh object
 * for a new set also resets them. State changes are flagged for saving before their events are
 * raised.
 */
#include "progression/challenges/TimedChallenges.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "contracts/PlayStatistics.h"
#include "economy/containers/AutoCommodityValueContainer.h"
#include "economy/containers/CommonContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "framework/core/BundleVersion.h"
#include "framework/core/RandomExt.h"
#include "framework/data/JSONComponent.h"
#include "framework/data/JSONIO.h"
#include "framework/data/JSONParamizerStatic.h"
#include "framework/data/JSONTransfer.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/timed/TimedAccess.h"
#include "services/Analytics.h"
#include "ui/InGameNotificator.h"

using namespace engine;

TW_REGISTER(TimedChallenges) {
  r.field("access", &TimedChallenges::access);
  r.field("missionsPrefsId", &TimedChallenges::missionsPrefsId);
  r.field("statePrefsId", &TimedChallenges::statePrefsId);
  r.field("missionTemplates", &TimedChallenges::missionTemplates).transfer();
  r.field("amountOfChallenges", &TimedChallenges::amountOfChallenges);
  r.field("maxSkipsPerDay", &TimedChallenges::maxSkipsPerDay);
  r.field("maxDifficultyPlayingTime", &TimedChallenges::maxDifficultyPlayingTime);
  r.field("finalRewardSelector", &TimedChallenges::finalRewardSelector);
  r.field("completedMessageType", &TimedChallenges::completedMessageType);
  r.field("completedMessage", &TimedChallenges::completedMessage);
  r.field("rewardedMessage", &TimedChallenges::rewardedMessage);
  r.field("completedNotification", &TimedChallenges::completedNotification);
  r.field("skippedNotification", &TimedChallenges::skippedNotification);
  r.field("missionTemplateJSONFile", &TimedChallenges::missionTemplateJSONFile);
  r.field("secure", &TimedChallenges::secure);
  r.field("completeOneAtAtime", &TimedChallenges::completeOneAtAtime);
  r.field("autoClaimRewards", &TimedChallenges::autoClaimRewards);
  r.field("syncGameplayStatsDayWithTimer", &TimedChallenges::syncGameplayStatsDayWithTimer);
  r.field("debug", &TimedChallenges::debug);
  r.field("challengesChangedEvent", &TimedChallenges::challengesChangedEvent);
  r.field("challengeCompleteEvent", &TimedChallenges::challengeCompleteEvent);
  r.field("challengeRewardedEvent", &TimedChallenges::challengeRewardedEvent);
  r.field("finalRewardDeliveredCallback", &TimedChallenges::finalRewardDeliveredCallback);
  r.field("lastCompletionCheckGuid", &TimedChallenges::lastCompletionCheckGuid).notScene();
  r.method("generateNewMissions", &TimedChallenges::generateNewMissions);
  r.method("markSkip", &TimedChallenges::markSkip);
  r.method("skipAllChallenges", &TimedChallenges::skipAllChallenges);
  r.method("handOutFinalReward", &TimedChallenges::handOutFinalReward);
  r.method("setChallengesSeen", &TimedChallenges::setChallengesSeen);
}

namespace {

constexpr const char* VERSION_KEY = "version";
constexpr const char* MISSIONS_KEY = "missions";
constexpr const char* SKIPS_KEY = "skips";
constexpr const char* FINAL_REWARD_KEY = "finalRewardClaimed";
constexpr const char* SEEN_KEY = "challengesSeen";
constexpr const char* FINAL_REWARD_ANALYTICS_ID = "TimeChallengesFinalRewardClaimed";

// A count the store holds out of range (edited, damaged) reads as the nearest count there is.
int storedSkips(const JSONNode& stored) {
  JSONNode skips = stored.get(SKIPS_KEY);
  if (!skips || !skips.isNumber()) return 0;
  // The upper bound is one below the largest 32-bit value so that markSkip can add 1 without
  // overflowing. A stored -4 reads as 0.
  return int(std::clamp<int64_t>(skips.intValue(), 0, std::numeric_limits<int32_t>::max() - 1));
}

void analyticsEvent(const char* name, const std::string& id) {
  if (Analytics::hasInstance()) Analytics::i()->customEvent(name, "id", id);
}

// Runs with each new set and, when challenges are completed one at a time, after each completion,
// so that the next challenge starts from fresh daily and session counts.
void resetDailyAndSessionStats() {
  if (contracts::PlayStatistics* stats = contracts::recordedPlayStatistics()) {
    stats->resetAllCustomStatsOfType(contracts::PlayStatistics::Persistency::Daily);
    stats->resetAllCustomStatsOfType(contracts::PlayStatistics::Persistency::Session);
  }
}

}  // namespace

void TimedChallenges::log(const std::string& line) const {
  if (debug) Log::info(cat("TimedChallenges: ", line));
}

void TimedChallenges::awake() {
  // Scene numbers: a count or a time that is no finite number keeps its default.
  if (amountOfChallenges < 0) {
    Log::error(cat("TimedChallenges: amountOfChallenges ", amountOfChallenges, " is below 0; no challenges are drawn"));
    amountOfChallenges = 0;
  }
  // The finite test is needed as well as the comparison: a NaN is not <= 0 and would slip through
  // to the division in currentDifficulty.
  if (!std::isfinite(maxDifficultyPlayingTime) || maxDifficultyPlayingTime <= 0) {
    Log::error(cat("TimedChallenges: maxDifficultyPlayingTime ", maxDifficultyPlayingTime,
                   " is no time; the difficulty stays at its highest"));
    // Zero serves as a marker: currentDifficulty then skips the division and answers 1 as soon as
    // there is some play time.
    maxDifficultyPlayingTime = 0;
  }
  // The day's draw at frame 10 keeps off the shared numbers (the arcade's, the prizes').
  _draws = Random::branchedFromGlobal(0xC2B2AE3D27D4EB4Full);
  // A source of numbers that is already set is kept. The lambda captures this, so it must not be
  // used after the component is gone.
  if (!finalRewardSelector.uniformValue) finalRewardSelector.uniformValue = [this] { return _draws.value(); };
  // The templates must be read before the stored set, because a version change makes
  // loadStoredChallenges draw a new set from them at once.
  readTemplates();
  loadStoredChallenges();
  // Raised even when nothing was loaded. After a version change generateNewMissions has already
  // raised it once, so listeners must cope with a repeat.
  challengesChangedEvent.invoke();
  log("Loaded missions");
}

// A failed read returns before the transfer and leaves missionTemplates as they were. If that list
// is empty, the next draw yields an empty set.
bool TimedChallenges::readTemplates() {
  std::optional<JSONNode> document;
  if (!missionTemplateJSONFile.empty())
    document = JSONIO::readFromResources(missionTemplateJSONFile, secure, true, true);
  if (!document || !document->isObject()) {
    Log::error(cat("There is no content for ", gameObject() ? gameObject()->name() : std::string(),
                   " JSON File: ", missionTemplateJSONFile));
    return false;
  }
  JSONTransfer::JSONToObject(*document, this);
  return true;
}

// Anything stored that is not an object counts as empty. Without a target bundle reads are empty
// and writeStoredObject drops its writes, so no skip is counted and no flag sticks. Callers that
// change one key read the whole object, set the key and write it all back, which keeps the other
// keys.
JSONNode TimedChallenges::storedObject() const {
  if (!missionsPrefsId._targetBundle()) return JSONNode::object();
  JSONNode stored = missionsPrefsId.getJSONObject(JSONNode());
  return stored && stored.isObject() ? stored : JSONNode::object();
}

void TimedChallenges::writeStoredObject(JSONNode object) {
  if (!missionsPrefsId._targetBundle()) return;
  missionsPrefsId.setJSONObject(std::move(object));
}

void TimedChallenges::saveChanged() {
  // Each object may live in a bundle of its own: both are flagged, so both are written in the
  // next frame's save, and neither waits for some later change of its bundle.
  if (missionsPrefsId._targetBundle()) missionsPrefsId.setAsChanged();
  if (statePrefsId._targetBundle()) statePrefsId.setAsChanged();
}

void TimedChallenges::loadStoredChallenges() {
  currentMissions.reset();
  JSONNode stored = storedObject();
  // Nothing stored yet (a first launch): the set comes with the gate's first check.
  if (stored.size() == 0) return;
  JSONNode version = stored.get(VERSION_KEY);
  // A missing version, or one that is not a string, reads as empty text and so differs from any
  // filled-in app version.
  const std::string storedVersion = version && version.isString() ? version.stringValue() : std::string();
  if (storedVersion != BundleVersion::version) {
    if (debug) Log::info("TimedChallenges: Saved missions were from old version, will not be loaded...");
    // Drawn now, without the gate: its cooldown keeps running as it was.
    generateNewMissions();
    return;
  }
  JSONNode list = stored.get(MISSIONS_KEY);
  if (!list) return;
  if (!list.isArray()) {
    Log::error("TimedChallenges: the stored challenges are not a list; none until the next set");
    return;
  }
  // Collected apart and assigned only after the last entry: one bad entry leaves no set at all
  // instead of a partial one.
  MissionList set;
  for (const JSONNode& entry : list.elements()) {
    if (!entry.isObject()) {
      Log::error("TimedChallenges: a stored challenge is no object; none until the next set");
      return;
    }
    auto mission = std::make_shared<Mission>();
    JSONTransfer::JSONToObject(entry, mission.get());
    // States live in an object of their own, so each restored mission has to be pointed at it,
    // just as a newly drawn one is. It also means that a state change does not rewrite the mission
    // list.
    mission->setStatePrefsId(statePrefsId);
    set.push_back(std::move(mission));
  }
  currentMissions = std::move(set);
}

void TimedChallenges::update() {
  const int64_t frame = Time::frameCount();
  // Frame 0 would pass the modulo test but fails the first one, so the checks fall on frames 10,
  // 20, 30 and so on.
  if (frame > 5 && frame % 10 == 0) createNewChallengesIfNeeded(false);
}

void TimedChallenges::createNewChallengesIfNeeded(bool force) {
  TimedAccess* gate = access.get();
  // Without force a missing gate means no draw. A forced draw ignores the gate and may run without
  // one, hence the null test before startTiming.
  if (!force && (!gate || !gate->hasAccess())) return;
  // The new set, its emptied states, the statistics' new day and the gate's cooldown go to the
  // store together, in one save: a kill keeps all of them or none.
  engine::Prefs::SaveGroup group;
  // The day is closed before generateNewMissions clears the daily and session counts.
  if (syncGameplayStatsDayWithTimer)
    if (contracts::PlayStatistics* stats = contracts::recordedPlayStatistics()) stats->markDayEnded();
  generateNewMissions();
  // Restarting the cooldown keeps the poll ten frames later from drawing yet another set.
  if (gate) gate->startTiming();
  JSONComponent::writeAllChanged();
}

// With the default 3600 seconds, 900 played give 0.25 and 7200 are capped at 1. Missing
// statistics, a NaN or no play time give 0, and that test comes first, so a new player gets 0 even
// when maxDifficultyPlayingTime is 0.
float TimedChallenges::currentDifficulty() const {
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  const float played = stats ? stats->_totalGameplayTime() : 0;
  if (std::isnan(played) || played <= 0) return 0;
  if (maxDifficultyPlayingTime <= 0) return 1;
  return std::min(played / maxDifficultyPlayingTime, 1.0f);
}

void TimedChallenges::generateNewMissions() {
  const float difficulty = currentDifficulty();
  std::vector<const MissionTemplate*> left;
  // Pointers into missionTemplates avoid copying the templates, but the vector must not change
  // while the loop below runs.
  for (const MissionTemplate& t : missionTemplates) left.push_back(&t);
  MissionList set;
  int made = 0;
  // Draws without putting back, so no template entry is used twice in a set and the set can be
  // smaller than amountOfChallenges: two templates give at most two missions.
  while (made < amountOfChallenges && !left.empty()) {
    const int index = RandomExt::randomIndexForArray(int(left.size()), _draws.value());
    const MissionTemplate* t = left[size_t(index)];
    left.erase(left.begin() + index);
    // Counted before the null test, so a template that makes no mission still uses up its number
    // and its place. With three wanted and the second one failing, the set holds TIMED_CHALLENGE_1
    // and TIMED_CHALLENGE_3.
    ++made;
    std::shared_ptr<Mission> mission = t->generateNewMission(cat(ID_PREFIX, made), difficulty, [this] { return _draws.value(); });
    if (!mission) continue;
    mission->setStatePrefsId(statePrefsId);
    set.push_back(std::move(mission));
  }
  currentMissions = set;

  // Starts from an empty object instead of storedObject: leaving out the skips, the final reward
  // flag and the seen flag is what resets them for the new set.
  JSONNode stored = JSONNode::object();
  JSONNode list = JSONNode::array();
  for (const auto& mission : set) list.add(JSONTransfer::objectToJSON(*mission));
  stored.set(MISSIONS_KEY, list);
  stored.set(VERSION_KEY, JSONNode(BundleVersion::version));
  writeStoredObject(stored);
  // Ids start again at TIMED_CHALLENGE_1 in every set, so states left from the old set could be
  // taken for those of the new missions.
  if (statePrefsId._targetBundle()) statePrefsId.setJSONObject(JSONNode::object());
  saveChanged();

  // Listeners already see the new set here, but the daily and session counts are reset only after
  // they return.
  challengesChangedEvent.invoke();
  resetDailyAndSessionStats();
  log(cat("Generated new missions with difficulty ", difficulty));
}

void TimedChallenges::checkAllCompletions(const JSONParamizerStatic* results, bool visible) {
  if (!currentMissions) return;
  if (results) {
    std::optional<std::string> id = results->getString("uniqueId");
    // The same run reported twice in a row is tested once. Only the last id is remembered, so
    // after A and B a second A is tested again. Results without an id are always tested, and a
    // call without results leaves the remembered id alone.
    if (id && *id == lastCompletionCheckGuid) return;
    lastCompletionCheckGuid = id.value_or(std::string());
  }
  // A copy: completing may raise events whose listeners draw a new set.
  const MissionList set = *currentMissions;
  if (completeOneAtAtime) {
    // Only the first OPEN challenge is tested, so one call completes at most one. The reset then
    // stops the counts that completed it from also counting towards the next. With none OPEN, next
    // is null and checkCompletion returns false.
    std::shared_ptr<Mission> next = getNextUncompletedChallenge();
    if (checkCompletion(next, results, visible)) resetDailyAndSessionStats();
    return;
  }
  // Here one run may complete several challenges, and the statistics are left as they are.
  for (const auto& challenge : set) checkCompletion(challenge, results, visible);
}

bool TimedChallenges::checkCompletion(const std::shared_ptr<Mission>& challenge, const JSONParamizerStatic* results,
                                      bool visible) {
  // The OPEN test comes before the conditions, so a challenge that is already completed or
  // rewarded is not completed and paid again by later results.
  if (!challenge || challenge->getState() != Mission::State::OPEN || !challenge->hasNowBeenCompleted(results))
    return false;
  setAsCompleted(challenge, visible, true);
  return true;
}

void TimedChallenges::fillMessage(MessageBoxView& view, const Mission& challenge) const {
  view.fillTemplates("title", challenge.title, "description", challenge.description, "price",
                     challenge.reward.getAmountString(true));
  // The same view serves one challenge after another, so a missing icon or reward must clear what
  // the previous challenge left there.
  if (challenge.icon.empty())
    view.clearImage();
  else
    view.setImage(challenge.icon);
  if (challenge._hasReward())
    view.setValueDisplay(challenge.reward);
  else
    view.clearValueDisplay();
}

void TimedChallenges::setAsCompleted(const std::shared_ptr<Mission>& challenge, bool visible, bool giveReward) {
  if (!challenge) return;
  Mission& m = *challenge;
  if (visible) {
    switch (completedMessageType) {
      case Missions::CompletedMessageType::INGAME_NOTIFY:
        if (InGameNotificator* banners = InGameNotificator::i())
          banners->show(std::make_shared<NotificationContent>(completedNotification.duplicateAndfillTemplates(
              "title", m.title, "description", m.description, "price", m.reward.getAmountString(true))));
        break;
      case Missions::CompletedMessageType::MESSAGEBOX:
        fillMessage(completedMessage, m);
        completedMessage.open();
        break;
      case Missions::CompletedMessageType::SILENT: break;
    }
  }
  // Both flags are needed for payment at once. Otherwise the challenge waits as COMPLETED until it
  // is claimed through setAsRewarded.
  if (giveReward && autoClaimRewards)
    m.giveReward();
  else
    m.setState(Mission::State::COMPLETED);
  // Flagged before the events, so a listener that writes all changes at once includes this state
  // too.
  saveChanged();
  challengeCompleteEvent.invoke(challenge);
  // Read from the mission after the completion event, so a challenge still waiting for its claim
  // raises only that first event.
  if (m.getState() == Mission::State::REWARDED) challengeRewardedEvent.invoke(challenge);
  analyticsEvent("TimedChallengeComplete", m.id);
  log(cat("Mission set as complete ", m.id));
}

// Does not test the challenge's state, so callers must: the row's claim handler requires COMPLETED
// and its skip handler OPEN. With giveReward false the mission becomes REWARDED without payment,
// which is how skips are recorded, and analytics gets the skipped event instead.
void TimedChallenges::setAsRewarded(const std::shared_ptr<Mission>& challenge, bool visible, bool giveReward) {
  if (!challenge) return;
  Mission& m = *challenge;
  if (visible) {
    fillMessage(rewardedMessage, m);
    rewardedMessage.open();
  }
  if (giveReward)
    m.giveReward();
  else
    m.setState(Mission::State::REWARDED);
  saveChanged();
  challengeRewardedEvent.invoke(challenge);
  analyticsEvent(giveReward ? "TimedChallengeRewarded" : "TimedChallengeSkipped", m.id);
  log(cat("Mission set as rewarded ", m.id));
}

// Does not check the limit; callers ask hasSkipsLeft first. The event comes after the write, so
// listeners that ask for the used amount get the new count.
void TimedChallenges::markSkip() {
  JSONNode stored = storedObject();
  stored.set(SKIPS_KEY, JSONNode(storedSkips(stored) + 1));
  writeStoredObject(stored);
  saveChanged();
  challengesChangedEvent.invoke();
}

void TimedChallenges::showSkippedNotification(const Mission& challenge) {
  if (InGameNotificator* banners = InGameNotificator::i())
    banners->show(std::make_shared<NotificationContent>(
        skippedNotification.duplicateAndfillTemplates("title", challenge.title, "description", challenge.description)));
}

void TimedChallenges::skipAllChallenges() {
  // Iterates over a copy, so a listener that replaces the set does not disturb the loop. No price
  // is taken and markSkip is not called, so the skip count stays as it was.
  for (const auto& challenge : getCurrentChallenges()) setAsRewarded(challenge, false, false);
  challengesChangedEvent.invoke();
}

void TimedChallenges::handOutFinalReward() {
  // Makes a second call for the same set do nothing. Whether all challenges are rewarded is not
  // tested here, so the caller has to see to that.
  if (isFinalRewardClaimed()) return;
  std::shared_ptr<CommonContainer> container = finalRewardSelector.getRandomContainer(true);
  if (container) {
    if (ContainerOpener* opener = ContainerOpener::i())
      opener->openImmediately(container, std::string(FINAL_REWARD_ANALYTICS_ID));
    else
      Log::error("TimedChallenges: found no ContainerOpener; the final reward was not handed out");
  } else {
    Log::warning("TimedChallenges: the final reward selector gave nothing");
  }
  // Read only after the container was opened, so that a change made to the object meanwhile is not
  // overwritten with older content.
  JSONNode stored = storedObject();
  stored.set(FINAL_REWARD_KEY, JSONNode(true));
  writeStoredObject(stored);
  saveChanged();
  // Stored with the reward it handed out, as a chest's rewards are.
  JSONComponent::writeAllChanged();
  // The container is null when the selector gave nothing, and listeners must accept that. The cast
  // below turns a null pointer into null and skips the last step.
  finalRewardDeliveredCallback.invoke(container);
  if (auto* automatic = dynamic_cast<AutoCommodityValueContainer*>(container.get()))
    if (AutoCommodityValue* value = automatic->_value()) value->markTasterUsed();
}

// With a limit of 2, one used skip leaves another and two leave none.
bool TimedChallenges::hasSkipsLeft() const { return maxSkipsPerDay <= 0 || getUsedSkipAmount() < maxSkipsPerDay; }

int TimedChallenges::getUsedSkipAmount() const {
  return storedSkips(storedObject());
}

// The key's presence decides, not its value: even a stored false would count as claimed. The seen
// flag works the same way.
bool TimedChallenges::isFinalRewardClaimed() const { return storedObject().has(FINAL_REWARD_KEY); }

bool TimedChallenges::isChallengesSeen() const { return storedObject().has(SEEN_KEY); }

void TimedChallenges::setChallengesSeen() {
  // Returning early spares a rewrite each time the dialog opens for a set that was already seen.
  if (isChallengesSeen()) return;
  JSONNode stored = storedObject();
  stored.set(SEEN_KEY, JSONNode(true));
  writeStoredObject(stored);
  if (missionsPrefsId._targetBundle()) missionsPrefsId.setAsChanged();
}

namespace {
// Null entries are left out, and without a set the count is 0. The predicates built on it inherit
// that answer.
template <class P>
int countWhere(const std::optional<TimedChallenges::MissionList>& set, P pred) {
  if (!set) return 0;
  return int(std::count_if(set->begin(), set->end(), [&](const auto& m) { return m && pred(m->getState()); }));
}
}  // namespace

bool TimedChallenges::hasChallenges() const { return currentMissions && !currentMissions->empty(); }

bool TimedChallenges::hasUncompletedChallenges() const { return getAmountOfUncompletedChallenges() > 0; }

int TimedChallenges::getAmountOfUncompletedChallenges() const {
  return countWhere(currentMissions, [](Mission::State s) { return s == Mission::State::OPEN; });
}

// Everything past OPEN counts, rewarded challenges included. A set of one OPEN, one COMPLETED and
// one REWARDED mission has 1 uncompleted, 2 completed and 1 rewarded.
int TimedChallenges::getAmountOfCompletedChallenges() const {
  return countWhere(currentMissions, [](Mission::State s) { return s != Mission::State::OPEN; });
}

int TimedChallenges::getAmountOfRewardedChallenges() const {
  return countWhere(currentMissions, [](Mission::State s) { return s == Mission::State::REWARDED; });
}

bool TimedChallenges::hasUnrewardedChallenges() const {
  return countWhere(currentMissions, [](Mission::State s) { return s != Mission::State::REWARDED; }) > 0;
}

bool TimedChallenges::hasCompletedButUnrewardedChallenges() const {
  return countWhere(currentMissions, [](Mission::State s) { return s == Mission::State::COMPLETED; }) > 0;
}

// Also true without a set or with an empty one, as is areAllChallengesRewarded. Where that
// matters, test hasChallenges first.
bool TimedChallenges::areAllChallengesComplete() const { return !hasUncompletedChallenges(); }

bool TimedChallenges::areAllChallengesRewarded() const { return !hasUnrewardedChallenges(); }

int TimedChallenges::getCurrentChallengeAmount() const { return currentMissions ? int(currentMissions->size()) : 0; }

std::shared_ptr<Mission> TimedChallenges::getNextUncompletedChallenge() const {
  for (const auto& m : getCurrentChallenges())
    if (m && m->getState() == Mission::State::OPEN) return m;
  return nullptr;
}

// Unlike getNextUncompletedChallenge, this stays on a challenge until its reward is claimed. For
// REWARDED, COMPLETED, OPEN it returns the second, the other method the third.
std::shared_ptr<Mission> TimedChallenges::getNextUncompletedOrUnclaimedChallenge() const {
  for (const auto& m : getCurrentChallenges())
    if (m && m->getState() != Mission::State::REWARDED) return m;
  return nullptr;
}

bool TimedChallenges::isCurrent(const Mission* challenge) const {
  if (!challenge || !currentMissions) return false;
  // Compared by pointer because ids repeat between sets: TIMED_CHALLENGE_1 of a replaced set must
  // not pass for the new one.
  for (const auto& m : *currentMissions)
    if (m.get() == challenge) return true;
  return false;
}
