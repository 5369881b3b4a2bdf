/*
 * Checks the local cloud save through its callbacks and through the files it leaves in the data
 * folder. Reads and writes answer before they return, and reading needs no sign-in; sign-in,
 * upload and download are answered by the next update, so the tests queue requests, call update
 * and then look at the results. A Result must stay in place until its callback has run, because
 * the callback holds a pointer to it.
 */
#include <filesystem>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/services/LocalCloudSave.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using ServicesCloudSave = servicestest::ServicesTest;

// The result a callback got; nullopt while it has not run.
struct Result {
  std::optional<bool> ok;
  CloudSave::Done done() {
    return [this](bool v) { ok = v; };
  }
};

// The callback writes to locals of this function, so it must run before read returns. The flag
// tells a record that is absent, answered with nullopt, from a read that was never answered.
std::optional<std::string> readNow(CloudSave& cloud, std::string_view key) {
  std::optional<std::string> out;
  bool called = false;
  cloud.read(key, [&](std::optional<std::string> text) {
    called = true;
    out = std::move(text);
  });
  EXPECT_TRUE(called);
  return out;
}

TEST_F(ServicesCloudSave, RoundTripAfterSignIn) {
  LocalCloudSave cloud({});
  Result signIn, written, uploaded, downloaded;
  cloud.signIn(signIn.done());
  EXPECT_FALSE(signIn.ok.has_value());  // answered on the next update, like a provider on the network
  cloud.update();
  EXPECT_EQ(signIn.ok, true);
  EXPECT_TRUE(cloud.signedIn());

  cloud.write("Progress.v2-main_1", "{\"coins\": 12}", written.done());
  EXPECT_EQ(written.ok, true);
  EXPECT_EQ(readNow(cloud, "Progress.v2-main_1"), "{\"coins\": 12}");
  EXPECT_EQ(readData("cloud/Progress.v2-main_1"), "{\"coins\": 12}");
  EXPECT_EQ(readNow(cloud, "Nothing"), std::nullopt);

  // Both transfers are queued before one update, which has to answer the two of them.
  cloud.upload(uploaded.done());
  cloud.download(downloaded.done());
  EXPECT_FALSE(uploaded.ok.has_value());
  cloud.update();
  EXPECT_EQ(uploaded.ok, true);
  EXPECT_EQ(downloaded.ok, true);

  LocalCloudSave later({});  // the records outlive the provider
  EXPECT_EQ(readNow(later, "Progress.v2-main_1"), "{\"coins\": 12}");
}

TEST_F(ServicesCloudSave, KeysOutsideTheAllowedLettersAreRefused) {
  writeData("outside", "secret");
  // The explicit length keeps the NUL inside a\0b; without it the string would end at "a". The 201
  // letters are one more than the longest key accepted below.
  const std::string refused[] = {"",      "../outside", "a/b",  ".hidden", "..",  ".", "a b",
                                 "caf\xC3\xA9", "a\\b",      "a\nb", std::string("a\0b", 3), std::string(201, 'k')};
  LocalCloudSave cloud({});
  for (const std::string& key : refused) {
    SCOPED_TRACE(key);
    LogCapture log;
    Result written;
    cloud.write(key, "text", written.done());
    EXPECT_EQ(written.ok, false);
    EXPECT_EQ(readNow(cloud, key), std::nullopt);
    // One error comes from the write and one from the read, since the capture starts anew for each
    // key.
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(log.contains("LocalCloudSave: refused key"));
  }
  // From the cloud folder, "../outside" would lead to this very file.
  EXPECT_EQ(readData("outside"), "secret");
  EXPECT_FALSE(fs::exists(data / "cloud") && !fs::is_empty(data / "cloud"));
  EXPECT_TRUE(LocalCloudSave::validKey(std::string(200, 'k')));
}

TEST_F(ServicesCloudSave, TransfersFailWithoutSignIn) {
  for (bool signInAllowed : {true, false}) {
    SCOPED_TRACE(signInAllowed);
    LocalCloudSave::Options options;
    options.signInSucceeds = signInAllowed;
    LocalCloudSave cloud(options);
    Result early, signIn, uploaded, downloaded;
    cloud.upload(early.done());  // before any sign-in
    cloud.update();
    EXPECT_EQ(early.ok, false);

    cloud.signIn(signIn.done());
    cloud.update();
    EXPECT_EQ(signIn.ok, signInAllowed);
    cloud.upload(uploaded.done());
    cloud.download(downloaded.done());
    cloud.update();
    // A refused sign-in still gets its answer, and the transfers after it then fail just as the
    // early one did.
    EXPECT_EQ(uploaded.ok, signInAllowed);
    EXPECT_EQ(downloaded.ok, signInAllowed);
  }
}

}  // namespace
