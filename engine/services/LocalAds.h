#pragma once
// The ad network of this program: no ad network exists on the machine, so the ads are our own
// pages (an AdPresenter the scene installs shows them) and what the network would decide comes
// from the content file data/ads.json:
//   {"appId": "tumblewisp-local",
//    "units": [{"id": "rv_continue", "format": "rewarded", "fill": [true, false], "loadSeconds": 1.5,
//               "showFails": false, "page": {"title": "...", "caption": "...", "image": "ui/...",
//               "seconds": 5}}],
//    "offers": [{"id": "offer_levels", "title": "...", "reward": 40}]}
// "fill" is a request's answer, a list taken in turn (a single true or false: always that);
// "loadSeconds" how long a request takes; "showFails" makes every showing fail.
//
// Threading as a real network's: the callbacks run on the network's own thread. They run when
// due at the frame's update, which waits for them, so what a run sees does not depend on how
// the threads were scheduled (tests and replays see the same frames).
//
// Test mode: the data folder file ads-test.json (when the test mode gate lets it) answers for
// the player and overrides units:
//   {"answer": "watch", "units": {"rv_continue": {"fill": false, "loadSeconds": 0}}}
// "answer" is "watch" (to the end), "skip" (closed before the end) or "fail" (the page does not
// show); without it the pages ask the player.
//
// Offers of the offer wall pay once: the completed ones are kept in offerwall.json in the data
// folder before they pay.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/json/JSON.h"
#include "engine/services/AdPresenter.h"
#include "engine/services/AdService.h"

namespace engine {

class LocalAds final : public AdService {
public:
  struct Options {
    std::string settingsFile = "data/ads.json";        // content file
    std::string testFile = "ads-test.json";            // data folder; absent: no test mode
    std::string offersLedgerFile = "offerwall.json";   // data folder
    // Whether the test file counts, asked at each use; none: it always does. A shipped game
    // must not let a file in the data folder watch rewarded ads for the player.
    std::function<bool()> testModeAllowed;
    // Seconds on the frame clock; none: real time since start-up as the frame read it.
    std::function<double()> clock;
  };

  struct Unit {
    std::string id;
    AdFormat format = AdFormat::Interstitial;
    std::vector<bool> fill{true};
    double loadSeconds = 1;
    bool showFails = false;
    AdPage page;
  };

  enum class TestAnswer { Watch, Skip, Fail };

  LocalAds();
  explicit LocalAds(Options options);
  ~LocalAds() override;
  LocalAds(const LocalAds&) = delete;
  LocalAds& operator=(const LocalAds&) = delete;

  std::optional<AdError> configure(std::string_view appId) override;
  void setAutomaticRequests(bool on) override;
  void setLogging(bool on) override;
  std::optional<AdError> start() override;
  bool started() const override;
  void setUserId(std::string_view id) override;
  void setGdprConsent(bool granted) override;
  void setUsPrivacyString(std::string_view value) override;
  void showTestSuite() override;

  void setListener(AdFormat format, AdListener* listener) override;
  bool isAvailable(AdFormat format, std::string_view adUnitId) const override;
  void request(AdFormat format, std::string_view adUnitId) override;
  void show(AdFormat format, std::string_view adUnitId) override;
  void hideBanner() override;

  void setOfferWallListener(OfferWallListener* listener) override;
  bool showOfferWall(std::string_view placementId) override;

  // Once per frame, on the main thread: the callbacks due by now run on the network's thread,
  // and this returns when they have.
  void update();

  const std::vector<Unit>& units() const { return _units; }
  const std::vector<AdOffer>& offers() const { return _offers; }
  // Whether ads may be chosen from what is known of the player: GDPR consent given and no
  // opt-out in the US privacy string.
  bool personalised() const;
  bool hasUserId() const;
  std::optional<TestAnswer> testAnswer() const;

  // The reader of the settings: what reads, and a line for each unit or offer left out.
  struct Settings {
    std::string appId;
    std::vector<Unit> units;
    std::vector<AdOffer> offers;
  };
  static Settings parseSettings(const JSONNode& doc, std::vector<std::string>& problems);

private:
  struct UnitState {
    bool loaded = false;
    bool loading = false;
    uint64_t requests = 0;
  };
  struct Event {
    double at = 0;
    uint64_t order = 0;
    std::function<void()> due;   // main thread, when due (state changes)
    std::function<void()> call;  // network thread, after
  };
  struct TestFile {
    std::optional<TestAnswer> answer;
    std::vector<Unit> overrides;  // only the keys given are meant; see loadTestFile
  };

  double now() const;
  void loadSettings();
  void loadTestFile();
  void loadOffersLedger();
  const TestFile* test() const;
  Unit* unit(std::string_view id, AdFormat format);
  UnitState& state(const std::string& id);
  // Queues a callback of the format's listener `delay` seconds from now.
  void notify(AdFormat format, double delay, std::function<void(AdListener&)> call, std::function<void()> due = {});
  void notifyOffer(std::function<void(OfferWallListener&)> call);
  void showFailed(AdFormat format, const AdInfo& info, const std::string& why);
  void answered(AdFormat format, const AdInfo& info, AdOutcome outcome);
  void log(const std::string& line) const;
  void runOnWorker(std::vector<std::function<void()>> calls);
  void workerLoop();

  Options _options;
  std::string _appId;
  std::vector<Unit> _units;
  std::vector<UnitState> _states;  // by the index of _units
  std::vector<AdOffer> _offers;
  std::optional<TestFile> _test;
  mutable bool _testRefusalLogged = false;
  std::string _configuredAppId;
  bool _configured = false, _started = false, _logging = false, _automaticRequests = true;
  std::string _userId;
  bool _gdprConsent = false;
  std::string _usPrivacy;
  uint64_t _impressions = 0;
  bool _showing = false;  // a full-screen page is up

  mutable std::mutex _mutex;  // listeners and the event list
  AdListener* _listeners[3] = {nullptr, nullptr, nullptr};
  OfferWallListener* _offerListener = nullptr;
  std::vector<Event> _events;
  uint64_t _eventOrder = 0;

  std::mutex _workMutex;
  std::condition_variable _workReady, _workDone;
  std::vector<std::function<void()>> _work;
  bool _working = false, _stop = false;
  std::thread _worker;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // for a page's late answer
};

}  // namespace engine
