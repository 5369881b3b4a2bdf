// Country detection against a local geolocation service: the answers that succeed and those
// that fail, the key sent as a query parameter and never logged, the blocking connection closed
// only when it was opened, and the area test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrivacyFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "ui/NetworkConnections.h"

namespace privacytest {
namespace {

// Turns the two callbacks into records: a success is stored as code|region, a failure only
// counted. The listeners hang on the detector of the launch made by the base SetUp, so a test that
// launched again would have to add them again.
class CountryDetectorTest : public PrivacyTest {
protected:
  void SetUp() override {
    PrivacyTest::SetUp();
    engine::GameObject* n = engine::GameObject::create("Network");
    connections = n->addComponent<NetworkConnections>();
    detector->countryDetectionCallback.addPermanentListener([this](std::string code, std::string region) {
      successes.push_back(code + "|" + region);
    });
    detector->countryDetectionFailedCallback.addPermanentListener([this] { ++failures; });
    // Set before start, so the manager begins no detection of its own and the records hold only
    // what a test asked for.
    manager->startDetectionProcedureAtStart = false;
    start();
  }
  NetworkConnections* connections = nullptr;
  std::vector<std::string> successes;
  int failures = 0;
};

// Each row runs one detection and expects exactly one of the two callbacks, once. A missing region
// still succeeds with an empty one, giving "DE|", while the code must be present and a text. The
// 500 row carries a valid body, which shows that the status alone is enough to fail.
TEST_F(CountryDetectorTest, AnswersOfTheService) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* success;  // code|region, or null for a failure
  } cases[] = {
      {"code and region", 200, R"({"countryCode": "US", "regionName": "California", "ip": "1.2.3.4"})", "US|California"},
      {"code alone", 200, R"({"countryCode": "DE"})", "DE|"},
      {"no code", 200, R"({"status": "fail", "message": "invalid key"})", nullptr},
      {"code not a text", 200, R"({"countryCode": 49})", nullptr},
      {"not JSON", 200, "<html>busy</html>", nullptr},
      {"a JSON list", 200, R"(["DE"])", nullptr},
      {"HTTP error", 500, R"({"countryCode": "DE"})", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The detector is reused for all rows, so both records are emptied before each one.
    successes.clear();
    failures = 0;
    serve(c.status, c.body);
    detector->startDetection();
    ASSERT_TRUE(detectionEnds());
    if (c.success) {
      EXPECT_EQ(successes, std::vector<std::string>{c.success});
      EXPECT_EQ(failures, 0);
    } else {
      EXPECT_TRUE(successes.empty());
      EXPECT_EQ(failures, 1);
    }
  }
}

TEST_F(CountryDetectorTest, AServiceThatDoesNotAnswerFailsOnceAfterTheTimeout) {
  hang = true;
  // Shortened so that the timeout ends the held request well within the frames detectionEnds
  // allows.
  detector->timeout = 0.5f;
  detector->startDetection();
  ASSERT_TRUE(detectionEnds());
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(successes.empty());
  // A few more frames give a second, late callback the chance to show up in the counter.
  frames(5);
  EXPECT_EQ(failures, 1) << "one answer per detection";
}

// Each row starts with one blocking connection held by someone else. In the "blocking" row the
// amount goes from 1 to 2 during the request and back to 1. In the last two rows nothing is sent,
// so it stays at 1; a detector that closed regardless would leave 0.
TEST_F(CountryDetectorTest, TheBlockingConnectionIsClosedOnlyWhenThisRequestOpenedIt) {
  struct Case {
    const char* name;
    bool blocking;
    bool configured;  // an address to ask
    bool online;
    int during;       // blocking connections while the request runs
    int failures;
  } cases[] = {
      {"not blocking", false, true, true, 0, 0},
      {"blocking", true, true, true, 1, 0},
      {"blocking, nothing to ask", true, false, true, 0, 1},
      {"blocking, no network", true, true, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Another caller's connection must survive a detection that opened none.
    NetworkConnections::openConnection(true);
    // Only the services are replaced, not the scene, so the detector and the connection counter
    // carry on from row to row.
    installSystem(c.online);
    failures = 0;
    detector->blockingConnection = c.blocking;
    detector->detectionServiceURL = c.configured ? http.url("/json") : "";
    detector->startDetection();
    // No frame has run yet, so the connection has to be opened inside startDetection itself.
    EXPECT_EQ(connections->blockingConnectionAmount, 1 + c.during);
    ASSERT_TRUE(detectionEnds());
    EXPECT_EQ(connections->blockingConnectionAmount, 1);
    // With no request running, detectionEnds returns without a frame, so the failure must already
    // have been raised by startDetection.
    EXPECT_EQ(failures, c.failures);
    // Gives back the other caller's connection, so the next row again starts from one.
    NetworkConnections::closeConnection(true);
  }
}

// The key contains an ampersand on purpose: sent unencoded it would split the query, and the
// server would read only "s3cret".
TEST_F(CountryDetectorTest, TheKeyGoesInTheQueryAndNeverIntoTheLog) {
  detector->debug = true;
  ASSERT_TRUE(engine::DataFolder::writeText(CountryDetector::localConfigurationFile,
                                            R"({"countryDetectionKey": "s3cret&key"})"));
  std::vector<std::string> lines;
  int sink = engine::Log::addSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  // One success and one HTTP error, so what is logged on both outcomes is searched. The records
  // are not cleared in between, hence one of each below.
  for (int code : {200, 404}) {
    serve(code, R"({"countryCode": "FI"})");
    detector->startDetection();
    ASSERT_TRUE(detectionEnds());
  }
  // The sink writes into the local vector, so it is removed before the lines are read and the
  // vector goes away.
  engine::Log::removeSink(sink);
  EXPECT_EQ(lastQuery, "s3cret&key") << "sent whole, encoded as a query value";
  EXPECT_EQ(successes.size(), 1u);
  EXPECT_EQ(failures, 1);
  // Searching for the part before the ampersand finds the key in its raw and in its encoded form.
  for (const std::string& line : lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  // Everything from the question mark on is replaced, the fragment included; an address without a
  // query comes back unchanged.
  EXPECT_EQ(CountryDetector::redacted("https://geo.example/json?key=abc#x"), "https://geo.example/json?…");
  EXPECT_EQ(CountryDetector::redacted("https://geo.example/json"), "https://geo.example/json");
}

// Needs no scene, as the check is a static function. An area is compared as a prefix of
// code/region: "FR" covers "FR/Bretagne", but "US/California" does not cover "US" with no region,
// because the location is then shorter than the area. Case counts, so "de" is not in "DE".
TEST(CountryArea, LocationsMatchTheirAreaPrefixes) {
  const std::vector<std::string> california{"US/California"};
  const std::vector<std::string> europe{"DE", "FR"};
  struct Case {
    const char* code;
    const char* region;
    const std::vector<std::string>* areas;
    bool in;
  } cases[] = {
      {"US", "Texas", &california, false},      {"US", "California", &california, true},
      {"US", "", &california, false},           {"FR", "Bretagne", &europe, true},
      {"DE", "", &europe, true},                {"de", "", &europe, false},
      {"GB", "", &europe, false},               {"", "", &europe, false},
  };
  // A list with no entries matches nothing, unlike a list that holds one empty entry.
  const std::vector<std::string> none;
  for (const Case& c : cases)
    EXPECT_EQ(CountryDetector::checkIfLocaleInAreaList(c.code, c.region, *c.areas), c.in) << c.code << "/" << c.region;
  EXPECT_FALSE(CountryDetector::checkIfLocaleInAreaList("DE", "", none));
  EXPECT_TRUE(CountryDetector::checkIfLocaleInAreaList("JP", "", std::vector<std::string>{""})) << "an empty entry matches all";
}

}  // namespace
}  // namespace privacytest
