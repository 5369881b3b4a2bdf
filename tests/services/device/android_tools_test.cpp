// The device facts: the SDK level read from an Android system description before the
// platform's own answer, never from another system's version text, and the fast-device test.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "services/AndroidTools.h"

namespace {

// Stands in for the platform: the answers come from public fields that a test changes between
// calls, so one installed instance serves all rows.
class Device : public engine::SystemInfo {
public:
  std::string description;
  int bridgeLevel = 33;
  int cores = 8;
  int memoryMB = 4000;

  std::string deviceId() override { return "test"; }
  std::string operatingSystem() const override { return description; }
  int processorCount() const override { return cores; }
  int systemMemoryMB() const override { return memoryMB; }
  bool internetReachable() const override { return false; }
  int androidSdkLevel() const override { return bridgeLevel; }
  bool openURL(std::string_view) override { return false; }
  void moveTaskToBack() override {}
};

class AndroidToolsTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::ServiceSet set;
    set.systemInfo = &device;
    engine::Services::install(set);
  }
  // Takes the pointer to device out of the services before the fixture, and device with it, is
  // destroyed.
  void TearDown() override { engine::Services::install({}); }
  Device device;
};

TEST_F(AndroidToolsTest, TheLevelComesFromAnAndroidDescriptionElseFromThePlatform) {
  struct Case {
    const char* description;
    int bridge;
    int level;
  };
  // A positive number after "API-" wins over the bridge, even behind a blank: "API- 34" gives 34.
  // With "abc" or 0 the bridge's level is used. The Linux text has a dash and a number too, but
  // 105 must not be taken for a level. A negative bridge level comes out as 0.
  const Case cases[] = {
      {"Android OS 10 / API-29 (QKQ1.190910.002/V11.0.3.0)", 33, 29},
      {"Android OS 14 / API- 34", 33, 34},
      {"Android OS 10 / API-29", 0, 29},
      {"Android OS / API-abc", 33, 33},
      {"Android OS / API-0", 31, 31},
      {"Android OS without a dash", 30, 30},
      {"Linux 5.15.0-105-generic #115 SMP x86_64", 34, 34},
      {"Linux 6.1.0-13-amd64", 0, 0},
      {"", -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    device.description = c.description;
    device.bridgeLevel = c.bridge;
    EXPECT_EQ(AndroidTools::getSDKLevel(), c.level);
  }
}

TEST_F(AndroidToolsTest, AFastDeviceHasBothTheCoresAndTheMemory) {
  struct Case {
    int cores, memoryMB;
    bool fast;
  };
  // Both limits are inclusive: 6 cores and 2500 MB pass, while 4 cores or 2048 MB fail whatever
  // the other value is.
  for (const Case& c : {Case{8, 2048, false}, Case{8, 2500, true}, Case{6, 4000, true}, Case{4, 8000, false}}) {
    device.cores = c.cores;
    device.memoryMB = c.memoryMB;
    EXPECT_EQ(AndroidTools::isFastDevice(6, 2500), c.fast) << c.cores << " cores, " << c.memoryMB << " MB";
  }
  // With no system info installed, limits of 0 would be met by zeros, yet the answer has to be
  // false.
  engine::Services::install({});
  EXPECT_FALSE(AndroidTools::isFastDevice(0, 0)) << "nothing known, nothing fast";
  EXPECT_EQ(AndroidTools::getSDKLevel(), 0);
}

}  // namespace
