// The storage layer: preference parts, parsing, the cipher and the web reads.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "DataFixture.h"
#include "LocalWebServer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Text.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Unicode.h"
#include "engine/platform/WebRequest.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "framework/data/JSONComponent.h"
#include "framework/data/JSONIO.h"

using namespace engine;
using namespace datatest;

namespace {

class StorageTest : public DataTest {};

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Reads one stored part directly, without the joining loader. Parts are numbered from 0 under the
// key plus "_PART", and their number is kept under "_PARTCOUNT".
std::string part(const std::string& key, int i) { return Prefs::getString(cat(key, "_PART", i)); }

TEST_F(StorageTest, PreferencePartsHoldAtMost256UnitsAndNeverHalfACharacter) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
  const std::string han = "\xE4\xB8\xAD";        // one character, one unit, three bytes
  struct Case {
    const char* label;
    std::string text;
    // The expected length of each part in UTF-16 units, in order. The length of the list is the
    // expected part count.
    std::vector<size_t> partUnits;
  };
  // With 255 letters and then a pair, a cut at 256 would split the pair. The first part therefore
  // ends at 255, and the pair and "b" make a second part of 3. With 254 letters the pair ends
  // exactly at 256 and stays. The 300 three-byte characters count as 300 units, not 900. An empty
  // text still writes one empty part, so it can be told from a key never written.
  const Case cases[] = {
      {"256 units", repeat("a", 256), {256}},
      {"257 units", repeat("a", 257), {256, 1}},
      {"512 units", repeat("a", 512), {256, 256}},
      {"units, not bytes", repeat(han, 300), {256, 44}},
      {"a pair across the boundary moves back", repeat("a", 255) + emoji + "b", {255, 3}},
      {"a pair ending on the boundary stays", repeat("a", 254) + emoji + "b", {256, 1}},
      {"pairs throughout", repeat(emoji, 200), {256, 144}},
      {"empty", "", {0}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case has a key of its own, since parts left by a longer text under the same key would
    // remain in the store.
    std::string key = "Parts" + std::to_string(n++);
    JSONIO::writeMultipartStringToPrefs(key, c.text);
    ASSERT_EQ(Prefs::getInt(key + "_PARTCOUNT"), int(c.partUnits.size()));
    std::string joined;
    for (size_t i = 0; i < c.partUnits.size(); ++i) {
      std::string p = part(key, int(i));
      EXPECT_EQ(Unicode::utf16Length(p), c.partUnits[i]) << "part " << i;
      EXPECT_TRUE(Unicode::isValidUtf8(p)) << "part " << i;
      joined += p;
    }
    EXPECT_EQ(joined, c.text);
    EXPECT_EQ(JSONIO::loadMultipartStringfromPrefs(key), std::optional<std::string>(c.text));
  }
}

TEST_F(StorageTest, StalePartsStayButAreNeverRead) {
  // 600 units make parts of 256, 256 and 88. The short text then replaces part 0 and sets the
  // count to 1, and it is this count that keeps the two old parts out of the result.
  JSONIO::writeMultipartStringToPrefs("Stale", repeat("x", 600));
  JSONIO::writeMultipartStringToPrefs("Stale", "short");
  EXPECT_EQ(Prefs::getInt("Stale_PARTCOUNT"), 1);
  EXPECT_EQ(part("Stale", 1), repeat("x", 256));
  EXPECT_EQ(part("Stale", 2), repeat("x", 88));
  EXPECT_EQ(JSONIO::loadMultipartStringfromPrefs("Stale"), std::optional<std::string>("short"));
}

TEST_F(StorageTest, AMissingPartCutsTheTextShort) {
  // The document is 609 units long: parts of 256, 256 and 97. With part 1 deleted, loading stops
  // at the gap and does not join part 2 to part 0, which would give a text nobody wrote.
  std::string doc = "{\"k\": \"" + repeat("v", 600) + "\"}";
  JSONIO::writeMultipartStringToPrefs("Holey", doc);
  Prefs::deleteKey("Holey_PART1");
  EXPECT_EQ(JSONIO::loadMultipartStringfromPrefs("Holey"), std::optional<std::string>(doc.substr(0, 256)));
  LogCapture log;
  // The first 256 units have lost their closing brace, so the reader refuses them and no half
  // document is returned.
  EXPECT_FALSE(JSONIO::readFromPrefs("Holey", false, true, true).has_value());
  EXPECT_TRUE(log.contains(LogLevel::Error, "Not Valid JSON"));
  // Without its first part the text counts as absent, although the stored count is still there.
  Prefs::deleteKey("Holey_PART0");
  EXPECT_FALSE(JSONIO::loadMultipartStringfromPrefs("Holey").has_value());
  EXPECT_FALSE(JSONIO::loadMultipartStringfromPrefs("NeverWritten").has_value());
}

TEST_F(StorageTest, ParsingAcceptsOneObjectAndNamesWhatElseItGot) {
  struct Case {
    const char* text;
    bool object;
    const char* error;
  };
  // The message depends on the shape of the text. Bracketed text that is malformed or is an array
  // gives the parse error; text without brackets, the empty one included, is called not valid at
  // once.
  const Case cases[] = {
      {"  {\"a\": 1}\n", true, nullptr},
      {"{\n  \"a\": {\"b\": [1, 2]}\n}", true, nullptr},
      {"[1, 2]", false, "Error parsing JSON"},
      {"{\"a\": }", false, "Error parsing JSON"},
      {"plain text", false, "Not Valid JSON"},
      {"", false, "Not Valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    auto r = JSONIO::parseJsonWithoutExceptions(c.text, true);
    EXPECT_EQ(r.has_value(), c.object);
    if (c.error) {
      EXPECT_TRUE(log.contains(LogLevel::Error, c.error));
    } else {
      EXPECT_EQ(log.count(LogLevel::Error), 0);
    }
    // The same texts again with reporting switched off: a failure must then leave no error in the
    // log.
    log.clear();
    JSONIO::parseJsonWithoutExceptions(c.text, false);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
  }
}

TEST_F(StorageTest, EncipheredDocumentsRoundTripInEveryWritablePlace) {
  // The name mixes a two-byte letter with an escaped surrogate pair, so the round trip also covers
  // text outside ASCII.
  JSONNode doc = *JSONNode::parse(R"({"name": "Zoë \ud83d\ude00", "coins": 1200, "list": [1, 2, 3]})");
  for (auto type : {JSONComponent::LocalStorageType::PREFS, JSONComponent::LocalStorageType::FILE}) {
    SCOPED_TRACE(int(type));
    bool prefs = type == JSONComponent::LocalStorageType::PREFS;
    ASSERT_TRUE(prefs ? JSONIO::writeToPrefs(doc, "Secret", true) : JSONIO::writeToFile(doc, "Secret", true));
    std::string storedText = prefs ? *JSONIO::loadMultipartStringfromPrefs("Secret") : *DataFolder::readText("Secret.dat");
    // The stored form must not show a member name and may use Base64 characters only, which keeps
    // it plain ASCII for either store.
    EXPECT_EQ(storedText.find("coins"), std::string::npos);
    EXPECT_EQ(storedText.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // Plain text is not allowed in this read, so the document can only have come back through the
    // cipher.
    auto back = prefs ? JSONIO::readFromPrefs("Secret", true, false, true) : JSONIO::readFromFile("Secret", true, false, true);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->deepEquals(doc));
  }
  EXPECT_EQ(JSONIO::getLocalDataFileName("Secret"), std::optional<std::string>((dataFolder / "Secret.dat").string()));
}

TEST_F(StorageTest, AWrongKeyReadsNothing) {
  ASSERT_TRUE(JSONIO::writeToFile(*JSONNode::parse(R"({"a": 1})"), "Keyed", true));
  // Only the key changes; the IV is the same as before. The read below even allows plain text, yet
  // the enciphered text is no JSON object, so nothing is returned.
  ASSERT_TRUE(JSONIO::configureCipher(kOtherKey, kIV));
  LogCapture log;
  EXPECT_FALSE(JSONIO::readFromFile("Keyed", true, true, true).has_value());
  EXPECT_TRUE(log.contains(LogLevel::Error, "Could not decrypt: "));
}

TEST_F(StorageTest, ASecureStoreTakesPlainTextOnlyWhenAllowed) {
  struct Case {
    bool allowPlain;
    bool read;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.allowPlain);
    // The document is stored plain but read as a secure one. Only the permission flag decides
    // whether it is accepted or reported as a failed decryption.
    JSONIO::writeToPrefs(*JSONNode::parse(R"({"plain": true})"), "Mixed", false);
    LogCapture log;
    auto r = JSONIO::readFromPrefs("Mixed", true, c.allowPlain, true);
    EXPECT_EQ(r.has_value(), c.read);
    EXPECT_EQ(log.contains(LogLevel::Error, "Could not decrypt: "), !c.allowPlain);
  }
}

TEST_F(StorageTest, TheCipherComesFromTheSettingsFileAndStaysOutOfTheLog) {
  SceneBuilder::setContentRoot(std::string(TW_SOURCE_DIR) + "/game/content");
  std::ifstream file(std::string(TW_SOURCE_DIR) + "/game/content/config/storage.json");
  std::stringstream settings;
  settings << file.rdbuf();
  JSONNode values = *JSONNode::parse(settings.str());
  // Key and IV are read here only so that the log can be searched for them at the end; the cipher
  // itself is set up by loadCipherSettings.
  const std::string key = values.get("tripleDesKey").stringValue();
  const std::string iv = values.get("tripleDesIV").stringValue();
  // The capture starts before the first cipher call, so it covers the successful set-up as well as
  // the refusals further down.
  LogCapture log;
  ASSERT_TRUE(JSONIO::loadCipherSettings());
  ASSERT_TRUE(JSONIO::writeToPrefs(*JSONNode::parse(R"({"a": 1})"), "Configured", true));
  EXPECT_TRUE(JSONIO::readFromPrefs("Configured", true, false, true).has_value());
  // The game's settings and the tests' key are different ciphers.
  ASSERT_TRUE(JSONIO::configureCipher(kKey, kIV));
  EXPECT_FALSE(JSONIO::readFromPrefs("Configured", true, false, true).has_value());

  writeContent("config/bad.json", R"({"tripleDesKey": "c2hvcnQ=", "tripleDesIV": "MTIzNDU2Nzg="})");
  SceneBuilder::setContentRoot(content.string());
  EXPECT_FALSE(JSONIO::loadCipherSettings("config/bad.json"));
  // A usable key with an unsuitable IV is refused as well, so both values have to fit before a
  // cipher is taken.
  EXPECT_FALSE(JSONIO::configureCipher(key, "bm90IGVpZ2h0IGJ5dGVz"));
  // Error reports are where a value is most easily quoted, so every captured line is checked for
  // the real key, the real IV and the rejected key.
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(iv), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("c2hvcnQ="), std::string::npos) << line.text;
  }
}

// Runs one of the web read routines and keeps what its handler got.
class StorageWebReader : public Behaviour {
  TW_CLASS(StorageWebReader, Behaviour)
public:
  std::vector<std::optional<JSONNode>> results;
  // A negative timeout picks the plain routine, any other the one with a time limit. The results
  // arrive during later frames.
  void read(const std::string& url, float timeout, bool encrypt, bool allowPlain) {
    // The handler holds a pointer to this component, so the reader has to stay alive until its
    // read has ended.
    auto handler = [this](std::optional<JSONNode> r, bool force) {
      EXPECT_FALSE(force);
      results.push_back(std::move(r));
    };
    if (timeout < 0) startCoroutine(JSONIO::readFromWebRoutine(url, handler, encrypt, allowPlain, true));
    else startCoroutine(JSONIO::readFromWebWithTimeoutRoutine(url, handler, timeout, encrypt, allowPlain, true));
  }
};

TW_REGISTER(StorageWebReader) {}

class StorageWebTest : public DataTest {
protected:
  void SetUp() override {
    DataTest::SetUp();
    // The web requests advance with the engine's frames, so their module must be registered before
    // a read is started.
    engine_->addModule(&WebRequests::shared());
    // The enciphered reply is made by the same function that prepares documents for storage, so
    // the web reads meet the stored format.
    std::string secret = JSONIO::storedText(*JSONNode::parse(R"({"secret": 7})"), true).value();
    server = std::make_unique<LocalWebServer>(
        std::map<std::string, std::string>{{"/doc", R"({"v": 1})"}, {"/secret", secret}, {"/array", "[1]"}, {"/empty", ""}});
  }
  void TearDown() override {
    // The request object is shared between tests. Running requests are aborted and the module is
    // taken out before the server and the base fixture go, so nothing carries on into the next
    // test.
    WebRequests::shared().abortAll();
    engine_->removeModule(&WebRequests::shared());
    server.reset();
    DataTest::TearDown();
  }
  // Runs frames until a result is there or the limit is reached. The server answers in real time,
  // hence the short sleep: 2500 frames allow at least 5 seconds. The five extra frames give a
  // mistaken second handler call time to show up.
  void runFor(StorageWebReader* reader, int maxFrames) {
    for (int i = 0; i < maxFrames && reader->results.empty(); ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    frames(5);
  }
  std::unique_ptr<LocalWebServer> server;
};

TEST_F(StorageWebTest, EachReadCallsItsHandlerExactlyOnce) {
  struct Case {
    const char* path;
    float timeout;  // below 0: the plain routine
    bool encrypt;
    bool document;
    const char* log;
  };
  // The two routines report failures differently. For the same 404 the plain one names the status,
  // while the timed one says whether time ran out: False here, True for the slow path. An
  // enciphered reply read as plain text is no JSON, and an empty reply has a message of its own.
  const Case cases[] = {
      {"/doc", -1, false, true, nullptr},
      {"/doc", 5, false, true, nullptr},
      {"/secret", -1, true, true, nullptr},
      {"/secret", -1, false, false, "Not Valid JSON"},
      {"/array", 5, false, false, "Error parsing JSON"},
      {"/missing", -1, false, false, "Error: HTTP 404"},
      {"/missing", 5, false, false, "Timeout: False"},
      {"/empty", 5, false, false, "Error loading JSON from Web: "},
      {"/slow", 0, false, false, "Timeout: True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.path << " timeout " << c.timeout);
    LogCapture log;
    // A new reader for each case starts with an empty result list, which both the waiting loop and
    // the count of one depend on.
    auto* reader = make<StorageWebReader>("Reader");
    reader->read(server->url(c.path), c.timeout, c.encrypt, false);
    runFor(reader, 2500);
    ASSERT_EQ(reader->results.size(), 1u);
    EXPECT_EQ(reader->results[0].has_value(), c.document);
    if (c.log) {
      EXPECT_TRUE(log.contains(c.log)) << (log.lines().empty() ? "" : log.lines().back().text);
    }
  }
}

TEST_F(StorageWebTest, AZeroTimeOutGivesUpWithinTheFirstFrames) {
  auto* reader = make<StorageWebReader>("Reader");
  reader->read(server->url("/slow"), 0, false, false);
  // Even with no time allowed, the handler is not called from within read itself. A caller can
  // finish its own set-up before the result arrives.
  EXPECT_TRUE(reader->results.empty());
  frames(3);
  ASSERT_EQ(reader->results.size(), 1u);
  EXPECT_FALSE(reader->results[0].has_value());
}

}  // namespace
