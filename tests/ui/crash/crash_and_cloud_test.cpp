// The crash reporter over starts of the app with the platform's reports (the safe-mode event
// once per new crash, the reports forgotten after the starts without action or the answered
// message, the question only when there are crashes, developer switches in debug builds only)
// and the cloud-save flows against the data-folder provider (warning, waiting connection,
// result, failure, the download limit, the documents replaced by the downloaded ones).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/CrashReports.h"
#include "engine/services/LocalCloudSave.h"
#include "engine/services/Services.h"
#include "framework/core/Version.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"
#include "services/Analytics.h"
#include "support/MakeComponent.h"
#include "support/RecordingAnalytics.h"
#include "ui/CloudStorageManager.h"
#include "ui/CrashInfoButton.h"
#include "ui/CrashReporter.h"
#include "ui/MessageBox.h"
#include "ui/NetworkConnections.h"

using namespace engine;

namespace {

// Simulates repeated starts of the app against crash reports held in memory and a cloud provider
// working in a temporary data folder. Each launch() replaces the engine and rebuilds the scene,
// while the preferences, reports and recorded events live on in the fixture, which is how one
// start can see what an earlier one left. Tests change the fixture's settings first, then launch,
// step frames and answer the message box. Changes to the cloud settings also need install() before
// the launch. The cloud flows build on the same fixture and add a progress document and the
// manager that moves it.
class MemoryCrashReports final : public CrashReports {
public:
  std::vector<CrashReport> reports() const override { return kept; }
  bool record(std::string_view text) override {
    kept.push_back({std::chrono::system_clock::now(), std::string(text)});
    return true;
  }
  bool clear() override {
    kept.clear();
    return true;
  }
  std::vector<CrashReport> kept;
};

using RecordingAnalytics = testsupport::EventNamesAnalytics;

class ServicesEdgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-connect-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so pattern holds the real folder
    // name only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    ASSERT_TRUE(DataFolder::setRoot(dir.string()));
    Prefs::deleteAll();
    install();
  }
  void TearDown() override {
    // The engine goes first, so that its objects are gone before the services they may use are
    // withdrawn.
    engine_.reset();
    // An empty set drops the pointers to the fixture's own members before those are destroyed.
    Services::install({});
    Prefs::deleteAll();
    std::filesystem::remove_all(dir);
  }
  // Reads cloudOptions and withCloud, so a test that changes either must call this again for the
  // change to take effect.
  void install() {
    cloud = std::make_unique<LocalCloudSave>(cloudOptions);
    ServiceSet set;
    set.analytics = &analytics;
    set.crashReports = &crashes;
    // Without a provider the services see null, but the cloud object still exists because frames()
    // updates it regardless.
    set.cloudSave = withCloud ? cloud.get() : nullptr;
    Services::install(set);
  }
  // type_identity_t keeps the second parameter out of template deduction, so a plain lambda
  // converts to std::function and T comes from the explicit argument alone.
  template <class T>
  T* make(const std::string& name, const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    return makeComponent<T>(name, configure);
  }
  // One start of the app: the scene's objects, the reporter last.
  void launch() {
    // make_unique builds the new engine before the assignment destroys the old one; without this
    // reset two engines would be alive at once.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("ServicesEdge");
    make<Version>("Version", [this](Version& v) { v.mode = mode; });
    make<Analytics>("Analytics");
    GameObject* g = GameObject::create("MessageBox");
    box = g->addComponent<MessageBox>();
    g->setActive(false);
    network = make<NetworkConnections>("Network");
    reporter = make<CrashReporter>("Reporter", [this](CrashReporter& r) {
      r.crashInfoMessage.title = "Sorry";
      r.noCrashesInfoMessage.title = "No crashes";
      r.openCrashMessageOnStart = true;
      // The counters belong to the fixture and keep adding up over launches, so a test sees the
      // total over all its starts unless it resets them.
      r.forwardToSetSafeMode.addPermanentListener([this] { ++safeModes; });
      r.forwardToSendCrashInfo.addPermanentListener([this] { ++sends; });
      // Runs after the defaults above, so a test can override them, for example by turning off the
      // question at start.
      if (configureReporter) configureReporter(r);
    });
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine_->step();
      // The provider is advanced by hand after each engine step, so a sign-in or transfer can take
      // several frames.
      cloud->update();
    }
  }
  std::string shownTitle() const { return box->_shownView() ? box->_shownView()->getFinalTitle() : "none"; }
  // The box on screen answered: its title, or "none".
  std::string answer(MessageBox::Result result = MessageBox::Result::OK) {
    frames(1);
    // Read before the button is pressed, since the answer may close this view or bring up another.
    std::string title = shownTitle();
    if (title == "none") return title;
    if (result == MessageBox::Result::OK)
      box->OnOkPressed();
    else
      box->OnCancelPressed();
    frames(2);
    return title;
  }

  std::filesystem::path dir;
  RecordingAnalytics analytics;
  MemoryCrashReports crashes;
  LocalCloudSave::Options cloudOptions;
  std::unique_ptr<LocalCloudSave> cloud;
  bool withCloud = true;
  Version::Mode mode = Version::Mode::PRODUCTION;
  std::function<void(CrashReporter&)> configureReporter;
  std::unique_ptr<Engine> engine_;
  MessageBox* box = nullptr;
  NetworkConnections* network = nullptr;
  CrashReporter* reporter = nullptr;
  int safeModes = 0;
  int sends = 0;
};

TEST_F(ServicesEdgeTest, NewCrashesRaiseSafeModeOnceAndAreForgottenAfterStartsWithoutAction) {
  launch();
  EXPECT_EQ(safeModes, 0);
  EXPECT_EQ(answer(), "none") << "a start without crashes asks nothing";
  crashes.record("SIGSEGV");
  crashes.record("SIGABRT");
  // With the question turned off nobody answers, so these launches count as starts without action.
  configureReporter = [](CrashReporter& r) { r.openCrashMessageOnStart = false; };
  launch();
  EXPECT_EQ(safeModes, 1);
  // The stored amount is what later starts compare with: two reports remain two, so they raise no
  // further safe mode.
  EXPECT_EQ(Prefs::getInt(CrashReporter::crashAmountPrefsKey), 2);
  EXPECT_EQ(Prefs::getInt(CrashReporter::actionPrefsKey), 1);
  // Starts 2 to 7 with the same reports: no new safe mode, the counter grows to 7.
  for (int start = 2; start <= 7; ++start) launch();
  EXPECT_EQ(safeModes, 1);
  EXPECT_EQ(Prefs::getInt(CrashReporter::actionPrefsKey), 7);
  EXPECT_EQ(crashes.kept.size(), 2u);
  // The counter stood at 7; this start reaches the limit, clears the reports and puts both stored
  // numbers back to 0.
  launch();  // the eighth
  EXPECT_TRUE(crashes.kept.empty());
  EXPECT_EQ(Prefs::getInt(CrashReporter::actionPrefsKey), 0);
  EXPECT_EQ(Prefs::getInt(CrashReporter::crashAmountPrefsKey), 0);
  // A crash after that is new again.
  crashes.record("SIGFPE");
  // The stored amount is 0 again, so a single report counts as new although two had been seen
  // before.
  launch();
  EXPECT_EQ(safeModes, 2);
}

TEST_F(ServicesEdgeTest, TheAnsweredQuestionSendsOnOkAndForgetsTheReports) {
  for (MessageBox::Result result : {MessageBox::Result::OK, MessageBox::Result::CANCEL}) {
    SCOPED_TRACE(int(result));
    sends = 0;
    // The previous pass ended with the reports cleared, so each pass starts from exactly one.
    crashes.record("SIGSEGV");
    launch();
    reporter->crashInfoMessage.setCallback([this](MessageBox::Result r) { reporter->crashInfoMessageResult(r); });
    // The view opened at start was a copy made before the callback: ask again through it.
    EXPECT_EQ(answer(), "Sorry");
    reporter->openCrashInfoMessage();
    EXPECT_EQ(answer(result), "Sorry");
    // The box opened at start was also answered with OK, yet it adds nothing here because its copy
    // lacked the callback.
    EXPECT_EQ(sends, result == MessageBox::Result::OK ? 1 : 0);
    EXPECT_TRUE(crashes.kept.empty());
    EXPECT_EQ(Prefs::getInt(CrashReporter::actionPrefsKey), 0);
    reporter->openCrashInfoMessage();
    EXPECT_EQ(answer(), "No crashes");
  }
}

TEST_F(ServicesEdgeTest, DeveloperSwitchesActInDebugBuildsOnly) {
  configureReporter = [](CrashReporter& r) {
    // Both switches stay on for both launches; the Version mode is the one thing that changes
    // between them.
    r.debug = true;
    r.testSafeMode = true;
  };
  launch();
  EXPECT_FALSE(reporter->hasCrashes());
  EXPECT_EQ(safeModes, 0);
  EXPECT_NO_THROW(reporter->generateException());
  mode = Version::Mode::DEBUG;
  launch();
  // No report was recorded; testSafeMode alone makes the reporter claim a crash.
  EXPECT_TRUE(reporter->hasCrashes());
  EXPECT_EQ(safeModes, 1);
  try {
    reporter->generateException();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Debug exception");
  }
}

TEST_F(ServicesEdgeTest, TheCrashButtonShowsOnlyWithCrashes) {
  // The order matters: reports outlive a launch, so the pass without crashes has to come first.
  for (bool withCrash : {false, true}) {
    if (withCrash) crashes.record("SIGSEGV");
    launch();
    auto* button = make<CrashInfoButton>("CrashButton");
    frames(1);
    EXPECT_EQ(button->gameObject()->activeSelf(), withCrash);
  }
}

class CloudFlowTest : public ServicesEdgeTest {
protected:
  void launchCloud() {
    launch();
    progress = make<PrefsBundle>("Progress", [](PrefsBundle& b) {
      // This name leads to the cloud key "Progress_CLOUD" that the tests read back.
      b.storageName = "Progress";
      b.readOnAwake = true;
      b.externalStorageType = JSONComponent::ExternalStorageType::CLOUD;
    });
    manager = make<CloudStorageManager>("Cloud", [](CloudStorageManager& m) {
      m.uploadWarningMessage.title = "Save to cloud?";
      m.downloadWarningMessage.title = "Load from cloud?";
      m.uploadCompleteMessage.title = "Saved";
      m.downloadCompleteMessage.title = "Loaded";
      m.cloudOperationFailedMessage.title = "Failed";
      m.downloadLimitedMessage.title = "Not yet";
      m.downloadLimit.limitId = "CloudDownload";
      m.downloadLimit.limitType = GameplayStatLimitter::LimitType::GAMEPLAYS;
      m.downloadLimit.onlyOnce = true;
    });
  }
  // The default of -1 tells a missing value apart from a stored 0.
  int coins() const { return PrefsId(progress, "Coins").getInt(-1); }
  void setCoins(int n) {
    PrefsId(progress, "Coins").setInt(n);
    progress->writeToLocalStorage();
  }
  // Frames until the flow's waiting connection closed; false when it never did.
  bool untilIdle() {
    for (int i = 0; i < 10; ++i) {
      frames(1);
      // Also true when no connection was ever opened, which is why the upload and download test
      // first checks for an amount of 1.
      if (network->blockingConnectionAmount == 0) return true;
    }
    return false;
  }
  PrefsBundle* progress = nullptr;
  CloudStorageManager* manager = nullptr;
};

TEST_F(CloudFlowTest, UploadThenDownloadBringsTheUploadedDocumentsBack) {
  launchCloud();
  setCoins(120);
  manager->askToUploadAllUserDataToCloud();
  EXPECT_EQ(answer(MessageBox::Result::CANCEL), "Save to cloud?");
  EXPECT_EQ(network->blockingConnectionAmount, 0) << "a declined warning signs nothing in";
  manager->askToUploadAllUserDataToCloud();
  // Pressed directly because answer() would step two more frames, and the waiting connection might
  // be over before it could be checked.
  box->OnOkPressed();
  EXPECT_EQ(network->blockingConnectionAmount, 1) << "waiting while the provider signs in";
  ASSERT_TRUE(untilIdle());
  EXPECT_EQ(answer(), "Saved");
  EXPECT_EQ(CloudStorageManager::readStringFromCloud("Progress_CLOUD").find("120") != std::string::npos, true);

  // Overwrites the local value, so the 120 expected after the download can come only from the
  // cloud copy.
  setCoins(5);
  manager->askToDownloadAllUserDataToCloud();
  box->OnOkPressed();
  EXPECT_EQ(network->blockingConnectionAmount, 1);
  ASSERT_TRUE(untilIdle());
  frames(1);
  EXPECT_EQ(shownTitle(), "Loaded");
  EXPECT_EQ(coins(), 120);
  // One event per completed flow, in order; the declined warning leaves none.
  const std::vector<std::string> expected{"CloudGameUpload", "CloudGameDownload"};
  std::vector<std::string> cloudEvents;
  for (const std::string& e : analytics.events)
    if (e.starts_with("CloudGame")) cloudEvents.push_back(e);
  EXPECT_EQ(cloudEvents, expected);
}

TEST_F(CloudFlowTest, FailuresAndTheDownloadLimit) {
  struct Case {
    const char* name;
    bool signIn, provider;
  } cases[] = {{"sign-in fails", false, true}, {"no provider", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cloudOptions.signInSucceeds = c.signIn;
    withCloud = c.provider;
    install();
    launchCloud();
    setCoins(7);
    // Calls the sign-in steps directly, past the warning boxes, so the first box to appear is the
    // result.
    for (auto ask : {&CloudStorageManager::signInForUpload, &CloudStorageManager::signInForDownload}) {
      (manager->*ask)();
      ASSERT_TRUE(untilIdle());
      EXPECT_EQ(answer(), "Failed");
    }
    // A failed download must leave the local document as it was.
    EXPECT_EQ(coins(), 7);
  }
  cloudOptions.signInSucceeds = true;
  withCloud = true;
  install();
  launchCloud();
  // Allowed although downloads under the same limit id failed above: a failure does not use up the
  // single permitted one.
  manager->signInForDownload();
  ASSERT_TRUE(untilIdle());
  EXPECT_EQ(answer(), "Loaded");
  // Used once: the next download is refused before any sign-in.
  manager->signInForDownload();
  // Checked without stepping a frame, so a sign-in begun by the call would still show as a waiting
  // connection.
  EXPECT_EQ(network->blockingConnectionAmount, 0);
  EXPECT_EQ(answer(), "Not yet");
}

TEST_F(CloudFlowTest, ClearingTheCloudIsADeveloperActionOfDebugBuilds) {
  for (Version::Mode m : {Version::Mode::PRODUCTION, Version::Mode::DEBUG}) {
    mode = m;
    launchCloud();
    setCoins(9);
    manager->signInForUpload();
    ASSERT_TRUE(untilIdle());
    EXPECT_EQ(answer(), "Saved");
    // Makes sure there is something to clear; otherwise the debug pass would succeed on a document
    // that never existed.
    ASSERT_NE(CloudStorageManager::readStringFromCloud("Progress_CLOUD"), "");
    manager->clearAllUserDataFromCloudDebugOnly();
    // In production the call leaves the document in place; in debug it reads back empty.
    EXPECT_EQ(CloudStorageManager::readStringFromCloud("Progress_CLOUD").empty(), m == Version::Mode::DEBUG);
  }
}

}  // namespace
