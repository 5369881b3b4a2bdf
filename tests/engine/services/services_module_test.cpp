/*
 * Checks how platform settings are read from config/platform.json and how ServicesModule publishes
 * its backends through the static Services accessors. Both suites share one fixture, which
 * supplies writeContent and writeData. The module tests put their files in place before the module
 * is constructed, then drive it by beginFrame directly or by stepping an Engine that holds it.
 * Callbacks are checked after a frame, since requests are not answered inside the call.
 */
#include "ServicesFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/ServicesModule.h"

using namespace engine;

namespace servicestest {

// Writes down the pause callbacks it gets.
class ServicesPauseProbe : public Behaviour {
  TW_CLASS(ServicesPauseProbe, Behaviour)
public:
  void onApplicationPause(bool paused) override { calls.push_back(paused); }
  // Kept in arrival order, true for a pause and false for a resume, so a test can check both the
  // order and the count.
  std::vector<bool> calls;
};

TW_REGISTER(ServicesPauseProbe) {}

namespace {

using ServicesPlatformSettings = ServicesTest;
using ServicesModuleTest = ServicesTest;

TEST_F(ServicesPlatformSettings, ContentFileOverridesTheDefaults) {
  PlatformSettings defaults = PlatformSettings::load();  // no file: defaults, quietly
  EXPECT_EQ(defaults.androidSdkLevel, 34);
  EXPECT_TRUE(defaults.internetReachable);
  EXPECT_TRUE(defaults.notificationPermission);
  EXPECT_TRUE(defaults.cloudSignIn);
  EXPECT_EQ(defaults.remoteSettingsUrl, "");
  EXPECT_TRUE(defaults.desktopNotifications);

  writeContent("config/platform.json", R"({"androidSdkLevel": 23, "internetReachable": false,
      "notificationPermission": false, "remoteSettingsUrl": "https://settings.example/s.json", "cloudSignIn": false,
      "desktopNotifications": false, "notificationAppName": "Wisp"})");
  PlatformSettings s = PlatformSettings::load();
  EXPECT_FALSE(s.desktopNotifications);
  EXPECT_EQ(s.notificationAppName, "Wisp");
  EXPECT_EQ(s.androidSdkLevel, 23);
  EXPECT_FALSE(s.internetReachable);
  EXPECT_FALSE(s.notificationPermission);
  EXPECT_FALSE(s.cloudSignIn);
  EXPECT_EQ(s.remoteSettingsUrl, "https://settings.example/s.json");
}

TEST_F(ServicesPlatformSettings, BadValuesKeepTheirDefaults) {
  struct Case {
    const char* file;
    int warnings;
  };
  // The warning counts follow the fault: one for each value of a wrong type, so the first file
  // gives 4, but a single one when the root is no object or the text does not parse. A fraction or
  // a negative number is also refused as an SDK level.
  const Case cases[] = {
      {R"({"androidSdkLevel": "34", "internetReachable": 0, "cloudSignIn": null, "remoteSettingsUrl": 5})", 4},
      {R"({"androidSdkLevel": 23.5})", 1},
      {R"({"desktopNotifications": "yes", "notificationAppName": 3})", 2},
      {R"({"androidSdkLevel": -1})", 1},
      {R"([34])", 1},
      {R"({"androidSdkLevel": )", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    writeContent("config/platform.json", c.file);
    LogCapture log;
    PlatformSettings s = PlatformSettings::load();
    int warnings = 0;
    // rfind with position 0 can match only at the start, so this is a prefix test; the bool adds 0
    // or 1, and lines from other sources are not counted.
    for (const auto& line : log.lines()) warnings += line.text.rfind("PlatformSettings: ", 0) == 0;
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(s.androidSdkLevel, 34);
    EXPECT_TRUE(s.internetReachable);
    EXPECT_TRUE(s.cloudSignIn);
    EXPECT_EQ(s.remoteSettingsUrl, "");
    EXPECT_TRUE(s.desktopNotifications);
    EXPECT_EQ(s.notificationAppName, "game");
  }
}

TEST_F(ServicesModuleTest, InstallsTheBackendsWithTheSettings) {
  writeContent("config/platform.json", R"({"androidSdkLevel": 21, "internetReachable": false,
      "notificationPermission": false, "cloudSignIn": false})");
  writeContent("data/products.json",
               R"({"products": [{"id": "coins_small", "title": "Coins", "priceText": "0,99 €", "price": 0.99}]})");
  writeData("purchase-test.json", R"({"answer": "cancel"})");
  {
    ServicesModule module;
    ASSERT_EQ(Services::systemInfo(), &module.systemInfo());
    EXPECT_EQ(Services::systemInfo()->androidSdkLevel(), 21);
    EXPECT_FALSE(Services::systemInfo()->internetReachable());
    EXPECT_EQ(Services::analytics(), &module.analytics());
    EXPECT_EQ(Services::remoteSettings(), &module.remoteSettings());
    EXPECT_EQ(Services::notifications(), &module.notifications());
    EXPECT_EQ(Services::crashReports(), &module.crashReports());
    EXPECT_EQ(Services::cloudSave(), &module.cloudSave());
    EXPECT_EQ(Services::purchases(), &module.purchases());

    // Empty optionals tell a callback that never ran from one that answered false, so the checks
    // after beginFrame prove both the call and its answer.
    std::optional<bool> permission, signIn;
    std::optional<PurchaseResult> bought;
    Services::notifications()->requestPermission([&](bool ok) { permission = ok; });
    Services::cloudSave()->signIn([&](bool ok) { signIn = ok; });
    Services::purchases()->purchase("coins_small", [&](std::string_view, PurchaseResult r) { bought = r; });
    EXPECT_FALSE(bought) << "the test mode answers in the frame";
    module.beginFrame();
    EXPECT_EQ(permission, false);
    EXPECT_EQ(signIn, false);
    EXPECT_EQ(bought, PurchaseResult::Cancelled);
  }
  // The inner scope has destroyed the module, and the accessors must go back to null rather than
  // point at dead backends.
  EXPECT_EQ(Services::systemInfo(), nullptr);
  EXPECT_EQ(Services::analytics(), nullptr);
}

TEST_F(ServicesModuleTest, FramesDriveUpdatesAndMoveTaskToBackPausesOnce) {
  writeData("remote_settings.json", R"({"greeting": "hi"})");
  Engine engine;
  SceneManager::createScene("Services");
  auto* probe = GameObject::create("Probe")->addComponent<ServicesPauseProbe>();

  ServicesModule module{PlatformSettings{}};
  engine.addModule(&module);
  int updates = 0;
  Services::remoteSettings()->onUpdated().addPermanentListener([&] { ++updates; });
  EXPECT_FALSE(Services::remoteSettings()->isReady());
  engine.step();
  EXPECT_EQ(updates, 1);  // the update asked for at start completes in the first frame
  EXPECT_EQ(Services::remoteSettings()->getString("greeting"), "hi");

  Notification n;
  n.title = "Soon";
  n.delaySeconds = 1;
  Services::notifications()->schedule(n);
  LogCapture log;
  // 70 steps have to cover the one-second delay, which holds as long as a step is at least 1/70 s,
  // about 14.3 ms.
  for (int i = 0; i < 70; ++i) engine.step();
  EXPECT_TRUE(log.contains("LocalNotifications: would show Soon"));

  Services::systemInfo()->moveTaskToBack();
  EXPECT_TRUE(probe->calls.empty());  // not inside the caller's own frame code
  // The request becomes one pause and one resume, a frame apart: the first step adds true, the
  // second false, and the third must add nothing.
  engine.step();
  EXPECT_EQ(probe->calls, std::vector<bool>{true});
  engine.step();
  EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
  engine.step();
  EXPECT_EQ(probe->calls.size(), 2u);
  // Locals die in reverse order, so the module goes before the engine; taking it out first keeps
  // the engine from holding a pointer to a destroyed module.
  engine.removeModule(&module);
}

}  // namespace
}  // namespace servicestest
